// One firework through the program's own launch and ticks, captured after every tick.
#include "tools/render/firework_frames.h"

#include "core/sky_ticks.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "platform/sky_image.h"

#include <algorithm>

namespace {

double TickDurationMs(const TickTimer& timer) {
    return ClassicTicksFor(timer.Interval) * ClassicTickMs;
}

} // namespace

PlayOutcome PlayFirework(int number, int width, int height, uint32_t seed, bool withShell,
                         const FrameSink& sink) {
    ResetGlobalsButTheShow();
    UseRecordingWavePlayer(true);
    RecordedWaves.clear();
    FakeWavePlaying = false;

    // Edit mode: at the burst's end the tick relaunches the same firework, which starts its next
    // shell on Timer2 and leaves Timer1 off. That is where the firework is over.
    PlayMode = PlayEditMode;
    RandomLaunch = 0;
    SetTimerEnabled(Timer1, false);
    SetTimerEnabled(Timer2, false);
    InstallSkyTimers();
    SkyResize(Sky, width, height);

    CurrentNo = int16_t(number);
    SeedRandom(seed);
    LaunchFirework();

    FrameInfo info;
    info.number = number;
    info.shell = true;
    for (int tick = 1; Timer2.Enabled; ++tick) {
        if (tick > MaxShellTicks) return PlayOutcome::ShellStuck;
        info.turn = tick;
        info.durationMs = TickDurationMs(Timer2);
        Timer2_Timer();
        if (withShell && !sink(SkyImage(Sky), info)) return PlayOutcome::Stopped;
    }

    // Turns are bounded: the launch clamps the forced end to 1000 turns at most.
    info.shell = false;
    for (int turn = 1; Timer1.Enabled; ++turn) {
        info.turn = turn;
        info.durationMs = TickDurationMs(Timer1); // the interval this tick was waited for
        Timer1_Timer();
        info.last = !Timer1.Enabled;
        if (!sink(SkyImage(Sky), info)) return PlayOutcome::Stopped;
    }
    RecordedWaves.clear();
    return PlayOutcome::Ended;
}

int64_t LitPixels(const QImage& sky) {
    int64_t lit = 0;
    const int w = sky.width();
    for (int y = 0; y < sky.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(sky.constScanLine(y));
        for (int x = 0; x < w; ++x) lit += (row[x] & 0xFFFFFFu) != 0;
    }
    return lit;
}
