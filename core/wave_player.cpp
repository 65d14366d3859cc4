// The wave player's rules over whichever output the program set, or the recording fake.
// Standard C++ only: the SDL2 output (sdl_wave.cpp) and the web page's output plug in below it.
#include "core/wave_player.h"

#include "core/context.h"

void SetWaveOutput(const WaveOutput* newOutput) {
    Playback.waveOutput = newOutput;
    Playback.waveTiming = {};
    Playback.waveRestDue = false;
}

bool PlayWave(const std::string& fileName, unsigned flags) {
    // The refusal is the same whatever plays the sound, so the outputs never see such a call.
    const bool refused = (flags & WaveNoStop) && WaveStillPlaying();
    if (Playback.useFake) {
        Playback.recordedWaves.push_back({fileName, flags, !refused});
        return !refused;
    }
    const WaveOutput* out = Playback.waveOutput;
    if (refused) return false;
    if (!out) return true;
    const int64_t length = out->start(fileName);
    // The sound's end counts from when it was queued, after its file was read.
    WaveStartedAt(Playback.waveTiming, out->now(), length);
    Playback.waveRestDue = true;
    if (length >= 0 && !(flags & WaveAsync)) out->hold(Playback.waveTiming.quietFrom);
    return true;
}

bool WaveStillPlaying() {
    if (Playback.useFake) return Playback.fakeWavePlaying;
    const WaveOutput* out = Playback.waveOutput;
    return out && WavePlaysAt(Playback.waveTiming, out->now());
}

void StopWave() {
    if (Playback.useFake) {
        Playback.fakeWavePlaying = false;
        return;
    }
    const WaveOutput* out = Playback.waveOutput;
    if (!out) return;
    out->stop();
    WaveStoppedAt(Playback.waveTiming, out->now());
    Playback.waveRestDue = true;
}

void RestWaveWhenQuiet() {
    const WaveOutput* out = Playback.waveOutput;
    if (!Playback.waveRestDue || Playback.useFake || !out) return;
    if (!out->rest) {
        Playback.waveRestDue = false;
        return;
    }
    if (WavePlaysAt(Playback.waveTiming, out->now() - out->restAfter)) return;
    Playback.waveRestDue = false;
    out->rest();
}

void ShutDownWavePlayer() {
    const WaveOutput* out = Playback.waveOutput;
    if (out) out->shutDown();
    Playback.waveTiming = {};
    Playback.waveRestDue = false;
}

void UseRecordingWavePlayer(bool on) {
    Playback.useFake = on;
    Playback.recordedWaves.clear();
    Playback.fakeWavePlaying = false;
}
