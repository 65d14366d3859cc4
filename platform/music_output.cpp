// SDL2 output of a music show's music: a device of its own in callback mode, which mixes the track
// and the latest firework sound frame by frame. The interface thread asks it which frame is being
// heard; the audio thread is the only one that moves the time line on.
#include "platform/music_output.h"
#include "platform/sdl_library.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>

namespace {

constexpr int BufferFrames = 1024; // some 23 ms at 44.1 kHz: the sky follows within it
constexpr float MusicLevel = 0.8f; // as velmora-render mixes the music under the fireworks

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// SDL with every function the output calls, once (the program starts without it); false with the
// reason when it cannot be had.
bool LoadSdl(std::string& why) {
    static int loaded = 0; // 0 not tried, 1 loaded, -1 failed
    static std::string failed;
    if (loaded != 0) {
        why = failed;
        return loaded > 0;
    }
    loaded = -1;
    const SdlLoading sdl = LoadSdlLibrary(SdlForMusic);
    if (!sdl.opened)
        failed = sdl.error.empty() ? "the sound library cannot be loaded" : sdl.error;
    else if (!sdl.missing.empty())
        failed = std::string("the sound library has no ") + sdl.missing.front();
    why = failed;
    if (!sdl.opened || !sdl.missing.empty()) return false;
    loaded = 1;
    return true;
}

struct Sound {
    std::shared_ptr<const std::vector<float>> samples; // stereo at the device's rate
    int64_t start = 0;
};

struct OutputState {
    bool sdlStarted = false;
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    const std::vector<float>* track = nullptr;
    int64_t trackStart = 0;
    std::atomic<int64_t> next{-1};    // the first frame the next buffer holds
    std::atomic<int64_t> calledNs{0}; // when the last buffer was filled
    std::atomic<int64_t> bufferStart{0};
    Sound sound;                                                             // under the device's lock
    std::map<std::string, std::shared_ptr<const std::vector<float>>> sounds; // read once a play
};
OutputState Out;

void Fill(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / int(2 * sizeof(float));
    const int64_t first = Out.next.load();
    const std::vector<float>& track = *Out.track;
    const int64_t trackFrames = int64_t(track.size() / 2);
    const std::vector<float>* sound = Out.sound.samples.get();
    const int64_t soundFrames = sound ? int64_t(sound->size() / 2) : 0;
    for (int i = 0; i < frames; ++i) {
        const int64_t at = first + i;
        float l = 0, r = 0;
        const int64_t m = at - Out.trackStart;
        if (m >= 0 && m < trackFrames) {
            l = MusicLevel * track[size_t(2 * m)];
            r = MusicLevel * track[size_t(2 * m + 1)];
        }
        const int64_t s = at - Out.sound.start;
        if (sound && s >= 0 && s < soundFrames) {
            l += (*sound)[size_t(2 * s)];
            r += (*sound)[size_t(2 * s + 1)];
        }
        out[2 * i] = std::clamp(l, -1.f, 1.f);
        out[2 * i + 1] = std::clamp(r, -1.f, 1.f);
    }
    Out.bufferStart = first;
    Out.calledNs = NowNs();
    Out.next = first + frames;
}

// A wave file in the device's format, or null when it cannot be read or converted.
std::shared_ptr<const std::vector<float>> Load(const std::string& name) {
    if (auto it = Out.sounds.find(name); it != Out.sounds.end()) return it->second;
    std::shared_ptr<const std::vector<float>> result;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* file = SdlApi.RWFromFile(name.c_str(), "rb");
    if (file && SdlApi.LoadWAV_RW(file, 1, &spec, &buffer, &length)) {
        SDL_AudioCVT cvt;
        const int built =
            SdlApi.BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, Out.rate);
        // The program's sounds are seconds long; a file of many minutes is no firework's sound.
        if (built >= 0 && length < (64u << 20)) {
            try {
                std::vector<Uint8> work(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
                std::memcpy(work.data(), buffer, length);
                cvt.buf = work.data();
                cvt.len = int(length);
                if (built == 0 || SdlApi.ConvertAudio(&cvt) == 0) {
                    const size_t converted = built == 0 ? length : size_t(cvt.len_cvt);
                    auto samples = std::make_shared<std::vector<float>>(converted / sizeof(float));
                    std::memcpy(samples->data(), work.data(), samples->size() * sizeof(float));
                    result = std::move(samples);
                }
            } catch (const std::bad_alloc&) {
                result = nullptr;
            }
        }
        SdlApi.FreeWAV(buffer);
    }
    Out.sounds[name] = result; // a sound refused is not read again in this play
    return result;
}

} // namespace

bool StartMusicOutput(const std::vector<float>* track, int rate, int64_t trackStart, int64_t fromFrame,
                      std::string& why) {
    StopMusicOutput();
    if (!LoadSdl(why)) return false;
    if (!Out.sdlStarted) {
        SdlApi.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SdlApi.InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SdlApi.GetError();
            return false;
        }
        Out.sdlStarted = true;
    }
    Out.track = track;
    Out.trackStart = trackStart;
    Out.rate = rate;
    Out.next = fromFrame;
    Out.bufferStart = fromFrame;
    Out.sound = Sound{};
    Out.sounds.clear();
    SDL_AudioSpec want{}, got{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = BufferFrames;
    want.callback = Fill;
    // The disk driver, where a measured run listens, writes one file a device: the music's goes
    // apart from the wave player's.
    Out.device = SdlApi.OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (Out.device == 0) {
        why = SdlApi.GetError();
        Out.next = -1;
        return false;
    }
    Out.calledNs = NowNs();
    SdlApi.PauseAudioDevice(Out.device, 0);
    return true;
}

void StopMusicOutput() {
    if (Out.device != 0) SdlApi.CloseAudioDevice(Out.device); // waits for the callback to return
    Out.device = 0;
    Out.next = -1;
    Out.sound = Sound{};
    Out.sounds.clear();
}

bool MusicOutputRunning() {
    return Out.device != 0;
}

int MusicOutputRate() {
    return Out.rate;
}

int64_t MusicOutputFrame() {
    if (Out.device == 0) return -1;
    // The buffer filled last plays from when it was filled: its first frame then, as many frames
    // on as time has passed since, and never past its end.
    const int64_t start = Out.bufferStart.load(), end = Out.next.load();
    const int64_t passed = (NowNs() - Out.calledNs.load()) * Out.rate / 1'000'000'000;
    return std::clamp(start + passed, start, end);
}

void MixIntoMusicOutput(const std::string& waveFile, int64_t atFrame) {
    if (Out.device == 0) return;
    std::shared_ptr<const std::vector<float>> samples = Load(waveFile);
    SdlApi.LockAudioDevice(Out.device);
    Out.sound.samples = std::move(samples); // null: the new sound is silence, and it still cuts
    Out.sound.start = std::max(atFrame, Out.next.load());
    SdlApi.UnlockAudioDevice(Out.device);
}
