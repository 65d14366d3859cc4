// SDL2 output of the wave player: one output device, no mixer; a start clears the queue and queues
// the new sound. The player judges "still playing" by the clock from the length given here, so it
// does not depend on how promptly a driver (dummy, disk, a real card) drains the queue. The device
// is open only while a sound plays: SDL's audio thread wakes for every buffer even while paused, so
// between sounds the player lets the device rest (close), and the next sound opens it again.
// SDL itself, with the thirty libraries it brings, is loaded only for the first sound: the program
// starts without it.
#include "platform/sdl_wave.h"
#include "platform/sdl_library.h"
#include "platform/wave_limits.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Silence played after a sound before the device closes, so a driver that drops what it still
// holds on closing drops only silence (no click at the end).
constexpr int64_t CloseAfterNs = 150'000'000;

// The device is opened in the format of the sound that opens it, so a sound is queued as read:
// converting the program's own 22.05 kHz mono sounds to 44.1 kHz stereo cost SDL's resampler some 30
// million instructions a sound on the interface thread, and a user's own 44.1 kHz stereo sound keeps
// its quality. A sound that cuts into one of another format is converted to the open device's. A
// buffer holds about 46 ms whatever the rate, so the audio thread wakes as seldom as it can without
// the sound lagging the sky. A header that cannot be read asks for the program's own format.
constexpr int DefaultRate = 22050, DefaultChannels = 1;

int FramesPerBuffer(int rate) {
    return rate <= 16000 ? 512 : rate <= 32000 ? 1024 : 2048;
}

// Decoded sounds, converted to the device's format, kept while their files stay unchanged. A sound
// that was refused is kept as such, so it is neither read again nor warned about twice.
struct CachedSound {
    std::string name;
    time_t modified = 0;
    off_t size = -1;
    bool refused = false;
    SDL_AudioSpec madeFor{}; // the device format `data` was converted to
    std::vector<uint8_t> data;
};
constexpr int CacheSlots = 16;

// Everything the player keeps between calls; shutting down puts all of it back to these values.
struct SdlWaveState {
    bool sdlTried = false;        // SDL's audio started once; a machine without audio is not asked again
    bool noAudio = false;         // no device could be opened: every sound is silence
    bool keepOpen = false;        // the disk driver starts its file afresh on each open, so it stays open
    SDL_AudioDeviceID device = 0; // 0: closed
    SDL_AudioSpec deviceFormat{}; // the format the cached sounds are converted to
    CachedSound cache[CacheSlots];
    int nextSlot = 0; // the cache slot the next decoded sound takes
};
SdlWaveState Sdl;

// SDL with every function the player calls, once; false (with a line on standard error) when it
// cannot be had: every sound is then silence.
bool LoadSdl() {
    static int loaded = 0; // 0 not tried, 1 loaded, -1 failed
    if (loaded != 0) return loaded > 0;
    loaded = -1;
    const SdlLoading sdl = LoadSdlLibrary(SdlForWaves);
    if (!sdl.opened) {
        std::fprintf(stderr, "velmora: the sound library cannot be loaded (%s); silence instead\n",
                     sdl.error.empty() ? "no reason given" : sdl.error.c_str());
        return false;
    }
    for (const char* name : sdl.missing)
        std::fprintf(stderr, "velmora: the sound library has no %s; silence instead\n", name);
    if (!sdl.missing.empty()) return false;
    loaded = 1;
    return true;
}

void CloseDevice() {
    if (Sdl.device != 0) SdlApi.CloseAudioDevice(Sdl.device);
    Sdl.device = 0;
}

bool SameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
    return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

// Opens the device, paused, when it is closed, in the format of the sound `first` describes.
bool OpenDevice(const WaveHeader& first) {
    if (Sdl.device != 0) return true;
    if (Sdl.noAudio) return false;
    if (!Sdl.sdlTried) {
        Sdl.sdlTried = true;
        if (!LoadSdl()) {
            Sdl.noAudio = true;
            return false;
        }
        // SDL would otherwise take SIGINT and SIGTERM for its own event loop, which this program
        // never reads, and the program could no longer be ended by a signal.
        SdlApi.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SdlApi.InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Sdl.noAudio = true;
            return false;
        }
        const char* driver = SdlApi.GetCurrentAudioDriver();
        Sdl.keepOpen = driver && std::strcmp(driver, "disk") == 0;
    }
    const bool known = first.pcm && (first.bits == 8 || first.bits == 16) && first.rate >= 8000 &&
                       first.rate <= 96000 && (first.channels == 1 || first.channels == 2);
    SDL_AudioSpec want{};
    want.freq = known ? first.rate : DefaultRate;
    want.format = known && first.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = Uint8(known ? first.channels : DefaultChannels);
    want.samples = Uint16(FramesPerBuffer(want.freq));
    SDL_AudioSpec got{};
    Sdl.device = SdlApi.OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (Sdl.device == 0) {
        Sdl.noAudio = true;
        return false;
    }
    Sdl.deviceFormat = got;
    return true;
}

int DeviceFrameBytes() {
    return SDL_AUDIO_BITSIZE(Sdl.deviceFormat.format) / 8 * std::max<int>(Sdl.deviceFormat.channels, 1);
}

// The bytes of MaxSoundSeconds in the device's format.
double MostDeviceBytes() {
    return MaxConvertedBytes(Sdl.deviceFormat.freq, DeviceFrameBytes());
}

CachedSound& NextSlot(const std::string& name, const struct stat& st) {
    CachedSound& slot = Sdl.cache[Sdl.nextSlot];
    Sdl.nextSlot = (Sdl.nextSlot + 1) % CacheSlots;
    slot = CachedSound{};
    slot.name = name;
    slot.modified = st.st_mtime;
    slot.size = st.st_size;
    return slot;
}

// Remembers a sound that is not played, with one line on standard error saying why.
const std::vector<uint8_t>* Refuse(const std::string& name, const struct stat& st, const char* why,
                                   double bytes) {
    std::fprintf(stderr, "velmora: %s: %s; silence instead\n", name.c_str(),
                 SoundRefusal(why, bytes, MostDeviceBytes()).c_str());
    NextSlot(name, st).refused = true;
    return nullptr;
}

// The sound converted for the device, or null when the file cannot be played.
const std::vector<uint8_t>* Load(const std::string& name) {
    struct stat st {};
    if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    for (CachedSound& c : Sdl.cache)
        if (c.name == name && c.modified == st.st_mtime && c.size == st.st_size &&
            (c.refused || SameFormat(c.madeFor, Sdl.deviceFormat)))
            return c.refused ? nullptr : &c.data;
    if (double(st.st_size) > MaxWorkBytes) return Refuse(name, st, SoundFileTooLarge, double(st.st_size));
    if (const double converted =
            ConvertedBytes(ReadWaveHeader(name), Sdl.deviceFormat.freq, DeviceFrameBytes());
        converted > MostDeviceBytes())
        return Refuse(name, st, SoundTooLong, converted);

    SDL_AudioSpec fileFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SdlApi.LoadWAV_RW(SdlApi.RWFromFile(name.c_str(), "rb"), 1, &fileFormat, &buffer, &length))
        return nullptr;
    SDL_AudioCVT cvt;
    int built =
        SdlApi.BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq,
                             Sdl.deviceFormat.format, Sdl.deviceFormat.channels, Sdl.deviceFormat.freq);
    if (built < 0) {
        SdlApi.FreeWAV(buffer);
        return nullptr;
    }
    const double converted = double(length) * (built > 0 ? cvt.len_ratio : 1.0);
    const double work = double(length) * std::max(cvt.len_mult, 1);
    if (converted > MostDeviceBytes() || work > MaxWorkBytes) {
        SdlApi.FreeWAV(buffer);
        return Refuse(name, st, SoundTooLong, converted);
    }
    std::vector<uint8_t> data;
    try {
        data.resize(size_t(work));
    } catch (const std::bad_alloc&) {
        SdlApi.FreeWAV(buffer);
        return Refuse(name, st, "not enough memory to convert the sound", work);
    }
    if (length > 0) std::memcpy(data.data(), buffer, length);
    SdlApi.FreeWAV(buffer);
    if (built > 0) {
        cvt.buf = data.data();
        cvt.len = int(length);
        if (SdlApi.ConvertAudio(&cvt) != 0) return nullptr;
        data.resize(size_t(cvt.len_cvt));
    } else {
        data.resize(length);
    }
    data.shrink_to_fit();

    CachedSound& slot = NextSlot(name, st);
    slot.madeFor = Sdl.deviceFormat;
    slot.data = std::move(data);
    return &slot.data;
}

int64_t SdlNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

int64_t SdlStartOrThrow(const std::string& name) {
    if (!OpenDevice(Sdl.device == 0 ? ReadWaveHeader(name) : WaveHeader{})) return -1;
    const std::vector<uint8_t>* sound = Load(name);
    if (!sound) return -1; // the device opened for nothing rests once the last sound has ended

    // Queued before the device runs, so its first buffer starts with the sound's first sample.
    SdlApi.ClearQueuedAudio(Sdl.device);
    if (SdlApi.QueueAudio(Sdl.device, sound->data(), Uint32(sound->size())) != 0)
        return 0; // the device took none of it: silence, and nothing is left playing
    SdlApi.PauseAudioDevice(Sdl.device, 0);
    // Until the device's own buffer, which the queue does not count, has played out too.
    const double seconds = double(sound->size()) / DeviceFrameBytes() / Sdl.deviceFormat.freq +
                           double(Sdl.deviceFormat.samples) / Sdl.deviceFormat.freq;
    return int64_t(seconds * 1e9);
}

// Plays are made from timer ticks and event handlers: an allocation that fails is silence, never an
// exception out of a handler.
int64_t SdlStart(const std::string& name) {
    try {
        return SdlStartOrThrow(name);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

void SdlHold(int64_t until) {
    std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(until)));
}

void SdlStop() {
    if (Sdl.device != 0) SdlApi.ClearQueuedAudio(Sdl.device);
}

void SdlRest() {
    if (!Sdl.keepOpen) CloseDevice();
}

void SdlShutDown() {
    CloseDevice();
    if (Sdl.sdlTried && SdlApi.QuitSubSystem) SdlApi.QuitSubSystem(SDL_INIT_AUDIO);
    Sdl = SdlWaveState{};
}

} // namespace

const WaveOutput SdlWaveOutput = {SdlNow, SdlStart, SdlHold, SdlStop, SdlRest, CloseAfterNs, SdlShutDown};
