// The wave player's switch between the output the program set and the recording fake.
// Standard C++ only: the SDL2 output (sdl_wave.cpp) and the web page's output plug in below it.
#include "core/wave_player.h"

#include "core/context.h"

void SetWaveOutput(const WaveOutput* newOutput) {
    Playback.waveOutput = newOutput;
}

bool PlayWave(const std::string& fileName, unsigned flags) {
    // The refusal is the same whatever plays the sound, so the outputs never see such a call.
    const bool refused = (flags & WaveNoStop) && WaveStillPlaying();
    if (Playback.useFake) {
        RecordedWaves.push_back({fileName, flags, !refused});
        return !refused;
    }
    if (refused) return false;
    return Playback.waveOutput ? Playback.waveOutput->play(fileName, flags) : true;
}

bool WaveStillPlaying() {
    if (Playback.useFake) return FakeWavePlaying;
    return Playback.waveOutput && Playback.waveOutput->stillPlaying();
}

void StopWave() {
    if (Playback.useFake) {
        FakeWavePlaying = false;
        return;
    }
    if (Playback.waveOutput) Playback.waveOutput->stop();
}

void ShutDownWavePlayer() {
    if (Playback.waveOutput) Playback.waveOutput->shutDown();
}

void UseRecordingWavePlayer(bool on) {
    Playback.useFake = on;
    RecordedWaves.clear();
    FakeWavePlaying = false;
}
