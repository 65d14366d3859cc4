// The wave player: one sound at a time by file name, through the output the program sets (SDL2 audio
// on the desktop, Web Audio in the page), or through a recording fake that tests switch on.
#pragma once

#include <cstdint>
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
// Lets the output rest (close its device) once nothing has played for its rest time; the night
// sky's ticks call it, so an output needs no clock of its own for that.
void RestWaveWhenQuiet();

// ---- The output ----
// What plays the sounds; it keeps no rules of its own: the player judges by the context's
// WaveTiming (core/wave_timing.h) on the output's clock whether a sound still plays, refuses a
// WaveNoStop play itself and asks the output to hold a synchronous one. With no output set every
// play is silence and counts as played.
struct WaveOutput {
    int64_t (*now)(); // the output's clock, in nanoseconds
    // Cuts off the sound playing and starts `fileName`; returns how long it takes to play out, in
    // nanoseconds, or a negative number, leaving the sound playing alone, when there is no such
    // sound to play (missing, unreadable, no device).
    int64_t (*start)(const std::string& fileName);
    void (*hold)(int64_t until); // a synchronous play: the caller waits until then
    void (*stop)();              // cuts off the sound playing
    void (*rest)();              // null, or: nothing plays, so the device may close
    int64_t restAfter;           // nanoseconds of quiet before rest
    void (*shutDown)();
};
void SetWaveOutput(const WaveOutput* output); // null: silence

// ---- The recording fake ----
struct WavePlay {
    std::string file;
    unsigned flags;
    bool played; // false: refused because a sound was still playing
};
// Off: back to the output set. What it records is the context's Playback.recordedWaves, and it
// pretends a sound is still playing while Playback.fakeWavePlaying is set.
void UseRecordingWavePlayer(bool on);
