// SDL2 wave player: one output device, no mixer; a play clears the queue and queues the new sound.
// "Still playing" is judged by the clock from the sound's length, so it does not depend on how
// promptly a driver (dummy, disk, a real card) drains the queue.
#include "platform/sdl_wave.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

bool sdlTried = false;        // opened once; a machine without audio is not asked again
SDL_AudioDeviceID device = 0; // 0: no device, silence
SDL_AudioSpec deviceSpec{};
std::chrono::steady_clock::time_point endsAt{}; // when the sound queued last has played out

// Decoded sounds, converted to the device's format, kept while their files stay unchanged.
struct CachedSound {
    std::string name;
    time_t modified = 0;
    off_t size = -1;
    std::vector<uint8_t> data;
};
constexpr int CacheSlots = 16;
CachedSound cache[CacheSlots];
int nextSlot = 0;

bool OpenDevice() {
    if (sdlTried) return device != 0;
    sdlTried = true;
    // SDL would otherwise take SIGINT and SIGTERM for its own event loop, which this program never
    // reads, and the program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &deviceSpec, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device == 0) return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// The sound converted for the device, or null when the file cannot be played.
const std::vector<uint8_t>* Load(const std::string& name) {
    struct stat st {};
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    for (CachedSound& c : cache)
        if (c.name == name && c.modified == st.st_mtime && c.size == st.st_size) return &c.data;

    SDL_AudioSpec fileFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(name.c_str(), &fileFormat, &buffer, &length)) return nullptr;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq,
                                  deviceSpec.format, deviceSpec.channels, deviceSpec.freq);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    std::vector<uint8_t> data(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    if (length > 0) std::memcpy(data.data(), buffer, length);
    SDL_FreeWAV(buffer);
    if (built > 0) {
        cvt.buf = data.data();
        cvt.len = int(length);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        data.resize(size_t(cvt.len_cvt));
    } else {
        data.resize(length);
    }

    CachedSound& slot = cache[nextSlot];
    nextSlot = (nextSlot + 1) % CacheSlots;
    slot.name = name;
    slot.modified = st.st_mtime;
    slot.size = st.st_size;
    slot.data = std::move(data);
    return &slot.data;
}

bool SdlPlaying() {
    return device != 0 && std::chrono::steady_clock::now() < endsAt;
}

bool SdlPlay(const std::string& name, unsigned flags) {
    if (!OpenDevice()) return true;
    if ((flags & WaveNoStop) && SdlPlaying()) return false;
    const std::vector<uint8_t>* sound = Load(name);
    if (!sound) return true;

    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, sound->data(), Uint32(sound->size()));
    const int frameBytes = SDL_AUDIO_BITSIZE(deviceSpec.format) / 8 * std::max<int>(deviceSpec.channels, 1);
    const double seconds =
        double(sound->size()) / frameBytes / deviceSpec.freq + double(deviceSpec.samples) / deviceSpec.freq;
    endsAt = std::chrono::steady_clock::now() + std::chrono::microseconds(int64_t(seconds * 1e6));
    if (!(flags & WaveAsync)) std::this_thread::sleep_until(endsAt);
    return true;
}

void SdlStop() {
    if (device != 0) SDL_ClearQueuedAudio(device);
    endsAt = {};
}

void SdlShutDown() {
    if (device != 0) SDL_CloseAudioDevice(device);
    if (sdlTried) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
    sdlTried = false;
    endsAt = {};
    for (CachedSound& c : cache) c = CachedSound{};
}

} // namespace

const WaveOutput SdlWaveOutput = {SdlPlay, SdlPlaying, SdlStop, SdlShutDown};
