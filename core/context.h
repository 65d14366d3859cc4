// All the playback core's state in one place: the sky, its two timers, the window that shows it,
// the wave player's switch and its recording fake; and the program's one reset, ResetProgramState,
// which puts back this context with everything below it and what the layers above hand it.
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

    // ---- The layers above ----
    void (*resetsAbove[4])(); // their resets, as handed over; few layers have state of their own
};
extern PlaybackContext Playback;

// The one reset: every piece of the program's state back to its start, in layer order. The
// engine's globals and random source (ResetGlobals), the store's versions session, then this
// context: timers off, sky black (at the size its window gave it), nothing recorded, the fake
// quiet; then the resets that the layers above handed over with ResetWithProgramState. What a
// window, page or test installed stays until it takes it away: the timers' clocks, the sky window,
// the wave output and the choice of the fake; so does the output's timing, which follows what its
// device really plays.
void ResetProgramState();
// The same, except for the show in memory (Fireworks and ShowHeader), so that a firework plays the
// same whatever played before it (a launch keeps, for example, the previous base colour for a
// record whose colour is out of range).
void ResetProgramStateButTheShow();
// A layer above the core (the undo history) puts its own state back with every ResetProgramState
// from now on. Handing the same reset over again changes nothing.
void ResetWithProgramState(void (*reset)());
