// All the playback core's state in one place: the sky, its two timers, the window that shows it,
// the wave player's switch and its recording fake. ResetGlobals puts it back through
// ResetPlayback, along with the engine's globals.
#pragma once

#include "core/sky_surface.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "core/wave_timing.h"

#include <vector>

// What the ticks ask of the window showing the sky (the desktop's Form1, the web page, a video's
// time line). A null member does nothing, so the ticks run headless as they are.
struct SkyWindow {
    void (*showShellTitles)(); // LbTitle and Label1 from Fireworks[CurrentNo] and the show header
    void (*flushSky)();        // puts the latest picture on the screen now (before the thread blocks)
    void (*refreshSky)();      // schedules a repaint of what changed
};

struct PlaybackContext {
    // ---- The night sky ----
    SkySurface Sky;          // the pixels of Pm
    TickTimer Timer1;        // the burst tick, every Wait ms
    TickTimer Timer2;        // the rising-shell tick, every 10 ms
    const SkyWindow* window; // null: no window

    // ---- The wave player ----
    const WaveOutput* waveOutput; // null: every sound is silence
    WaveTiming waveTiming;        // on the output's clock: when the sound playing ends
    bool waveRestDue;             // the output has played since it last rested
    bool useFake;                 // the recording fake plays instead of the output
    std::vector<WavePlay> recordedWaves;
    bool fakeWavePlaying; // the fake pretends a sound is still playing while this is set
};
extern PlaybackContext Playback;

// Puts the state back as the program starts: timers off, sky black (at the size its window gave
// it), nothing recorded, the fake quiet. What a window, page or test installed stays until it
// takes it away: the timers' clocks, the sky window, the wave output and the choice of the fake;
// so does the output's timing, which follows what its device really plays.
void ResetPlayback();
