// Stepping a firework through the night sky's two ticks, with the limits every caller shares.
#include "core/play_loop.h"

#include "core/sky_ticks.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"

#include <algorithm>

static_assert(LongestBurstTurns == MaxForceOutTurns);

int64_t RunSkyTicksDue(int64_t nowNs) {
    for (TickTimer* t : {&Playback.Timer2, &Playback.Timer1})
        if (t->Enabled && TickFallsDue(*t, nowNs) && t->Tick) t->Tick(); // may switch either timer
    return NextSkyTickDue();
}

int64_t NextSkyTickDue() {
    int64_t next = -1;
    for (const TickTimer* t : {&Playback.Timer2, &Playback.Timer1})
        if (t->Enabled && (next < 0 || t->dueNs < next)) next = t->dueNs;
    return next;
}

void BeginFireworkPlay(FireworkPlay& play) {
    play = FireworkPlay{};
    play.launches = LaunchCount;
}

PlayPhase NextPhase(const FireworkPlay& play) {
    if (LaunchCount != play.launches) return PlayPhase::Ended;
    if (Playback.Timer2.Enabled)
        return play.shellTicks < LongestShellTicks ? PlayPhase::Shell : PlayPhase::Stuck;
    if (Playback.Timer1.Enabled)
        return play.burstTurns < LongestBurstTurns ? PlayPhase::Burst : PlayPhase::Stuck;
    return PlayPhase::Ended;
}

PlayTick StepFirework(FireworkPlay& play) {
    PlayTick tick;
    switch (NextPhase(play)) {
    case PlayPhase::Shell:
        tick.shell = true;
        tick.turn = ++play.shellTicks;
        tick.clockTicks = ClassicTicksFor(Playback.Timer2.Interval);
        Timer2_Timer();
        break;
    case PlayPhase::Burst:
        tick.turn = ++play.burstTurns;
        tick.clockTicks = ClassicTicksFor(Playback.Timer1.Interval); // the interval this turn was waited for
        Timer1_Timer();
        tick.last = LaunchCount != play.launches;
        break;
    case PlayPhase::Ended:
    case PlayPhase::Stuck:
        break;
    }
    return tick;
}

void StartFireworkReplay(int number, int width, int height, uint32_t seed, FireworkPlay& play) {
    ResetProgramStateButTheShow();
    UseRecordingWavePlayer(true);
    StartFireworkAlone(number, width, height, seed, play);
}

void StartFireworkAlone(int number, int width, int height, uint32_t seed, FireworkPlay& play) {
    ResetFlightState();
    for (TickTimer* t : {&Playback.Timer1, &Playback.Timer2}) SetTimerEnabled(*t, false);
    Playback.Timer1.Interval = 0;
    Playback.Timer2.Interval = 10; // the rising shell's, as the context starts it
    Playback.recordedWaves.clear();
    Playback.fakeWavePlaying = false;
    ResetRandom();
    // Edit mode: at the burst's end the tick relaunches the same firework, which starts its next
    // shell on Timer2 and leaves Timer1 off. That is where the firework is over.
    PlayMode = PlayEditMode;
    RandomLaunch = 0;
    InstallSkyTimers();
    SkyResize(Playback.Sky, width, height);
    CurrentNo = int16_t(std::clamp(number, 0, FireworkCount - 1));
    SeedRandom(seed);
    LaunchFirework();
    BeginFireworkPlay(play);
}
