// The playback core's one context: the program's reset puts its state back and leaves what a
// window or test installed.
#include "core/context.h"
#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "engine/globals.h"
#include "engine/spark_launch.h"

#include <gtest/gtest.h>

namespace {

int flushes = 0;
void CountFlush() {
    ++flushes;
}

int64_t clockStarts = 0, clockStops = 0;
void ClockStart(TickTimer&) {
    ++clockStarts;
}
void ClockStop(TickTimer&) {
    ++clockStops;
}
const TickClock CountingClock = {ClockStart, ClockStop};

TEST(PlaybackContext, TheResetPutsThePlaybackStateBackAndKeepsWhatWasInstalled) {
    ResetProgramState();
    const SkyWindow window = {nullptr, CountFlush, nullptr};
    SetSkyWindow(&window);
    Playback.Timer1.clock = Playback.Timer2.clock = &CountingClock;
    UseRecordingWavePlayer(true);
    InstallSkyTimers();
    SkyResize(Playback.Sky, 40, 30);

    // A burst in the middle of its run, a sound recorded and one pretended to be playing.
    LaunchFirework();
    SetTimerEnabled(Playback.Timer2, false);
    SetTimerEnabled(Playback.Timer1, true);
    SetTimerInterval(Playback.Timer1, 70);
    SkyLine(Playback.Sky, 0, 0, 800, 600, QBColor(15));
    PlayWave("ball1.wav", WaveAsync);
    Playback.fakeWavePlaying = true;
    const int64_t stopsBefore = clockStops;

    ResetProgramState();
    EXPECT_FALSE(Playback.Timer1.Enabled);
    EXPECT_FALSE(Playback.Timer2.Enabled);
    EXPECT_EQ(clockStops, stopsBefore + 1); // the clock of the running timer was told
    EXPECT_EQ(Playback.Timer1.Interval, 0);
    EXPECT_EQ(Playback.Timer2.Interval, 10);
    EXPECT_EQ(Playback.Timer1.Tick, &Timer1_Timer);
    EXPECT_EQ(Playback.Timer2.Tick, &Timer2_Timer);
    ASSERT_EQ(Playback.Sky.width, 40);
    ASSERT_EQ(Playback.Sky.height, 30);
    for (uint32_t p : Playback.Sky.buffer) ASSERT_EQ(p & 0xFFFFFFu, 0u);
    EXPECT_TRUE(Playback.recordedWaves.empty());
    EXPECT_FALSE(Playback.fakeWavePlaying);

    // Installed, so still there: the clocks, the window, the fake.
    EXPECT_EQ(Playback.Timer1.clock, &CountingClock);
    EXPECT_EQ(Playback.Timer2.clock, &CountingClock);
    FlushSky();
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(PlayWave("ball2.wav", WaveAsync));
    EXPECT_EQ(Playback.recordedWaves.size(), 1u);

    UseRecordingWavePlayer(false);
    UseNoSkyWindow();
    Playback.Timer1.clock = Playback.Timer2.clock = nullptr;
    ResetProgramState();
}

} // namespace
