// One firework through the program's own launch and ticks, captured after every tick.
#include "tools/render/firework_frames.h"

#include "core/play_loop.h"
#include "core/sky_ticks.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "platform/sky_image.h"

// Replays one firework tick by tick until its play ends, handing the sink each sky with that
// tick's turn and timing. Shell ticks still advance the play when `withShell` is off; they are
// just not captured. A sink that returns false stops the replay.
PlayOutcome PlayFirework(int number, int width, int height, uint32_t seed, bool withShell,
                         const FrameSink& sink) {
    FireworkPlay play;
    StartFireworkReplay(number, width, height, seed, play);
    FrameInfo info;
    info.number = number;
    for (PlayPhase phase; (phase = NextPhase(play)) != PlayPhase::Ended;) {
        if (phase == PlayPhase::Stuck) return PlayOutcome::ShellStuck; // a burst always ends in time
        const PlayTick tick = StepFirework(play);
        info.shell = tick.shell;
        info.turn = tick.turn;
        info.clockTicks = tick.clockTicks;
        info.durationMs = tick.clockTicks * ClassicTickMs;
        info.last = tick.last;
        if ((withShell || !tick.shell) && !sink(SkyImage(Playback.Sky), info)) return PlayOutcome::Stopped;
    }
    Playback.recordedWaves.clear();
    return PlayOutcome::Ended;
}

// Masks off the alpha byte, so opaque black 0xFF000000 counts as dark. Rows are read as 32-bit
// pixels, so the image must use four bytes for each.
int64_t LitPixels(const QImage& sky) {
    int64_t lit = 0;
    const int w = sky.width();
    for (int y = 0; y < sky.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(sky.constScanLine(y));
        for (int x = 0; x < w; ++x) lit += (row[x] & 0xFFFFFFu) != 0;
    }
    return lit;
}
