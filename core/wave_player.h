// The wave player: one sound at a time by file name, through the output the program sets (SDL2 audio
// on the desktop, Web Audio in the page), or through a recording fake that tests switch on.
#pragma once

#include <string>
#include <vector>

// Flags of one play, as the classic sound call takes them.
constexpr unsigned WaveSync = 0x00;   // return when the sound has ended
constexpr unsigned WaveAsync = 0x01;  // return at once
constexpr unsigned WaveNoStop = 0x10; // refuse instead of cutting off a sound still playing

// Plays `fileName`; a sound still playing is cut off, unless WaveNoStop is given, in which case
// the call refuses and returns false. A missing or unreadable file, or no audio device, is silence
// and counts as played, so nothing waits for a sound that can never come.
bool PlayWave(const std::string& fileName, unsigned flags);
bool WaveStillPlaying();
void StopWave();
void ShutDownWavePlayer(); // closes the audio device (the next play opens it again)

// ---- The output ----
// What plays the sounds. With no output set every play is silence and counts as played.
struct WaveOutput {
    // The rules above, but for WaveNoStop: PlayWave refuses those plays itself.
    bool (*play)(const std::string& fileName, unsigned flags);
    bool (*stillPlaying)();
    void (*stop)();
    void (*shutDown)();
};
void SetWaveOutput(const WaveOutput* output); // null: silence

// ---- The recording fake ----
struct WavePlay {
    std::string file;
    unsigned flags;
    bool played; // false: refused because a sound was still playing
};
void UseRecordingWavePlayer(bool on);        // off: back to the output set
extern std::vector<WavePlay>& RecordedWaves; // the context's record of plays
extern bool& FakeWavePlaying;                // the fake pretends a sound is still playing while this is set
