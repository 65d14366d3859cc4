// The one loop that plays fireworks: the rising shell on Timer2, then the burst on Timer1, a tick
// at a time, until the burst has ended. The window's clocks, velmora-render, the web page's
// replay, the fuzzer, the determinism test and the benchmarks all step fireworks through it.
#pragma once

#include <cstdint>

// A shell hands over within this many ticks of its start: it rises 10 units a tick from the
// bottom edge and a burst point it cannot reach counts as reached a sky's height above the top
// (120 ticks), then it spends 7 ticks near the top. Only a launch sound refused while another
// still plays (never with the recording fake at rest) keeps it longer.
constexpr int LongestShellTicks = 127;
// A burst ends within this many turns: the launch puts every burst out by then.
constexpr int LongestBurstTurns = 1000;

enum class PlayPhase {
    Shell, // the next tick is a rising-shell tick
    Burst, // the next tick is a burst turn
    Ended, // the burst has ended (its last turn launched the next firework), or nothing runs
    Stuck  // the shell or the burst has run past its longest: it will not end by itself
};

// One firework from its launch to the end of its burst.
struct FireworkPlay {
    long launches = 0; // LaunchCount at its launch: the end of the burst launches the next
    int shellTicks = 0;
    int burstTurns = 0;
};

// What one step ran.
struct PlayTick {
    bool shell = false; // a rising-shell tick rather than a burst turn
    int turn = 0;       // shell tick or burst turn, 1 on the first of each
    int clockTicks = 0; // ticks of the classic clock this tick was waited for (its timer's interval)
    bool last = false;  // the turn that ended the burst
};

// The program's and the page's clocks: the night sky's two timers on one time line (the clock's
// nanoseconds). Runs each tick due at `nowNs`, the shell's before the burst's, and returns when the
// next falls due, or -1 while neither timer runs.
int64_t RunSkyTicksDue(int64_t nowNs);
int64_t NextSkyTickDue();

// Follows the firework just launched (by LaunchFirework, or by the last turn of the one before).
void BeginFireworkPlay(FireworkPlay& play);
PlayPhase NextPhase(const FireworkPlay& play);
// Runs the next tick when the phase is Shell or Burst; else runs nothing and returns turn 0.
PlayTick StepFirework(FireworkPlay& play);

// Fireworks[number] alone, as the program's edit mode replays it: every global but the show back
// to its start (the state of the firework played before leaves no trace), the sky width x height
// pixels, the launch sounds and explosions to the recording fake, the random source seeded with
// `seed` just before the launch. The firework is then launched and `play` follows it.
void StartFireworkReplay(int number, int width, int height, uint32_t seed, FireworkPlay& play);
// The same firework alone, without the program's reset: only the state of one firework's flight
// (its sparks, its burst and shell state, the timers, the sky, what the fake recorded) starts
// afresh, so the show's file, history and versions session stay as they are. The caller keeps
// what it needs of PlayMode, RandomLaunch, CurrentNo and the sky's size, which this sets, and
// chooses the wave player. The firework plays as after StartFireworkReplay.
void StartFireworkAlone(int number, int width, int height, uint32_t seed, FireworkPlay& play);
