// Burst points that only a damaged show file holds: the rising shell still hands over to the
// burst, and leaves no piece of its trail behind on the sky.
#include "core/context.h"
#include "core/sky_surface.h"
#include "core/sky_ticks.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/spark_launch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

bool SkyBlack() {
    for (uint32_t p : Playback.Sky.buffer)
        if ((p & 0xFFFFFFu) != 0) return false;
    return true;
}

class UnreachableBurstPoint : public ::testing::TestWithParam<float> {
  protected:
    void SetUp() override {
        ResetProgramState();
        UseRecordingWavePlayer(true);
        InstallSkyTimers();
        SetTimerEnabled(Playback.Timer1, false);
        SetTimerEnabled(Playback.Timer2, false);
        SkyResize(Playback.Sky, 800, 600);
        PlayMode = 3;
    }
    void TearDown() override {
        SetTimerEnabled(Playback.Timer1, false);
        SetTimerEnabled(Playback.Timer2, false);
        UseRecordingWavePlayer(false);
    }
};

TEST_P(UnreachableBurstPoint, ShellHandsOverAndLeavesTheSkyBlack) {
    Fireworks[0].PosX = 400;
    Fireworks[0].PosY = GetParam();
    LaunchFirework();
    int ticks = 0;
    while (Playback.Timer2.Enabled && ticks < 200) {
        Timer2_Timer();
        ++ticks;
    }
    EXPECT_FALSE(Playback.Timer2.Enabled);
    EXPECT_TRUE(Playback.Timer1.Enabled);
    EXPECT_LE(ticks, 128); // a sky's height above the top, then the seven near ticks
    EXPECT_TRUE(SkyBlack());
}

constexpr float Inf = std::numeric_limits<float>::infinity();
INSTANTIATE_TEST_SUITE_P(DamagedFile, UnreachableBurstPoint,
                         ::testing::Values(-Inf, Inf, std::numeric_limits<float>::quiet_NaN(), -1e9f,
                                           -3.4e38f, -601.0f, 1e9f));

} // namespace
