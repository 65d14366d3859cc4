// The wave player's switch between the output the program set and the recording fake.
// Standard C++ only: the SDL2 output (sdl_wave.cpp) and the web page's output plug in below it.
#include "platform/wave_player.h"

std::vector<WavePlay> RecordedWaves;
bool FakeWavePlaying = false;

namespace {

bool useFake = false;
const WaveOutput* output = nullptr;

} // namespace

void SetWaveOutput(const WaveOutput* newOutput) {
    output = newOutput;
}

bool PlayWave(const std::string& fileName, unsigned flags) {
    // The refusal is the same whatever plays the sound, so the outputs never see such a call.
    const bool refused = (flags & WaveNoStop) && WaveStillPlaying();
    if (useFake) {
        RecordedWaves.push_back({fileName, flags, !refused});
        return !refused;
    }
    if (refused) return false;
    return output ? output->play(fileName, flags) : true;
}

bool WaveStillPlaying() {
    if (useFake) return FakeWavePlaying;
    return output && output->stillPlaying();
}

void StopWave() {
    if (useFake) {
        FakeWavePlaying = false;
        return;
    }
    if (output) output->stop();
}

void ShutDownWavePlayer() {
    if (output) output->shutDown();
}

void UseRecordingWavePlayer(bool on) {
    useFake = on;
    RecordedWaves.clear();
    FakeWavePlaying = false;
}
