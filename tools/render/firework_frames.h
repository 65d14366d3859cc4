// Playing one firework of the show in memory through the night sky's own ticks, one frame per tick.
// Nothing is simulated or drawn here: the launch, the shell tick and the burst tick do it all.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

struct FrameInfo {
    int number = 0;        // the firework
    bool shell = false;    // a rising-shell tick rather than a burst turn
    int turn = 0;          // burst turn (1 on the first), or shell tick (1 on the first)
    int clockTicks = 0;    // how long the program's timer shows this frame, in classic clock ticks
    double durationMs = 0; // the same in milliseconds
    bool last = false;     // the tick that ended the burst (forced or natural)
};

// Receives the sky after each tick; the image is the sky itself, so copy it to keep it.
// Returning false stops the playing (for example when a frame could not be written).
using FrameSink = std::function<bool(const QImage& sky, const FrameInfo& info)>;

enum class PlayOutcome {
    Ended,     // the burst ended by itself or at its forced turn
    Stopped,   // the sink asked to stop
    ShellStuck // the rising shell did not hand over within LongestShellTicks (core/play_loop.h)
};

// Plays Fireworks[number] through the playback core's replay (StartFireworkReplay): on a fresh
// width x height sky, with the random source seeded with `seed` just before the launch, the show
// in memory left as it was. With `withShell` false the shell still runs, exactly as in the
// program, but its frames are not passed on. Sounds go to the recording wave player and are never
// heard.
PlayOutcome PlayFirework(int number, int width, int height, uint32_t seed, bool withShell,
                         const FrameSink& sink);

// Pixels that are not black.
int64_t LitPixels(const QImage& sky);
