// The rising shell: when it hands over, its trail, and how it waits for a sound still playing.
#include "tests/core/sky_fixture.h"

#include <cmath>
#include <ostream>
#include <string>

namespace {

class RisingShellTest : public SkyTest {};

struct HandOverCase {
    const char* name;
    float posY;
    int handOverTick;
    float shellY; // where the shell stands at the hand-over
};
void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << c.name;
}

class ShellHandOver : public SkyTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(ShellHandOver, AfterSevenTicksNearTheBurstHeight) {
    const HandOverCase& c = GetParam();
    F() = BrightFirework();
    F().PosY = c.posY;
    LaunchFirework();
    ASSERT_TRUE(Playback.Timer2.Enabled);
    int tick = 0;
    while (Playback.Timer2.Enabled && tick < 200) {
        EXPECT_FALSE(Playback.Timer1.Enabled);
        Timer2_Timer();
        ++tick;
    }
    EXPECT_EQ(tick, c.handOverTick);
    EXPECT_EQ(ShellY, c.shellY);
    EXPECT_TRUE(Playback.Timer1.Enabled);
    EXPECT_EQ(ShellTick, 0);
    EXPECT_EQ(ShellNearCount, 0);
    EXPECT_TRUE(SkyIsBlack()) << "the trail is cut away by the hand-over";
}

INSTANTIATE_TEST_SUITE_P(BurstHeights, ShellHandOver,
                         ::testing::Values(HandOverCase{"MidSky", 300, 33, 270},
                                           HandOverCase{"AtTheGround", 600, 7, 530},
                                           HandOverCase{"JustAboveTheGround", 560, 7, 530},
                                           HandOverCase{"HighUp", 100, 53, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnreachableCase {
    const char* name;
    float posY;
    int handOverTick;
};
void PrintTo(const UnreachableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreachableBurst : public SkyTest, public ::testing::WithParamInterface<UnreachableCase> {};

// Damaged files: the show must go on rather than rise for ever.
TEST_P(UnreachableBurst, StillHandsOver) {
    F() = BrightFirework();
    F().PosY = GetParam().posY;
    LaunchFirework();
    int tick = 0;
    while (Playback.Timer2.Enabled && tick < 1000) Timer2_Timer(), ++tick;
    EXPECT_EQ(tick, GetParam().handOverTick);
    EXPECT_TRUE(Playback.Timer1.Enabled);
}

INSTANTIATE_TEST_SUITE_P(DamagedFile, UnreachableBurst,
                         ::testing::Values(UnreachableCase{"NotANumber", NAN, 7},
                                           UnreachableCase{"MinusInfinity", -INFINITY, 7},
                                           UnreachableCase{"PlusInfinity", INFINITY, 7},
                                           UnreachableCase{"FarAboveTheSky", -1e30f, 127},
                                           UnreachableCase{"AboveTheTop", -300, 93}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RisingShellTest, TrailDrawsNothingMoreWithin30UnitsOfTheBurst) {
    F() = BrightFirework();
    F().PosY = 560;
    LaunchFirework();
    Timer2_Timer();
    EXPECT_GT(LitPixels(), 0) << "one stroke on the first tick";
    Timer2_Timer();
    const int afterOne = LitPixels();
    Timer2_Timer();
    EXPECT_EQ(LitPixels(), afterOne) << "nothing more within 30 units of the burst";
}

TEST_F(RisingShellTest, TrailShowsAtMostSixStrokes) {
    F() = BrightFirework();
    F().PosY = 100;
    LaunchFirework();
    int most = 0;
    for (int t = 0; t < 20; ++t) {
        Timer2_Timer();
        most = std::max(most, LitPixels());
    }
    // Six strokes of 10 units at half size: 5 pixels each, neighbours sharing an end.
    EXPECT_LE(most, 6 * 6);
    EXPECT_GE(most, 5 * 6 - 6);
}

TEST_F(RisingShellTest, WaitsWhileASoundStillPlaysAndStartsAtOnceWithWaveSoundOff) {
    F() = BrightFirework();
    SkyLine(Playback.Sky, 0, 0, 799, 599, 0xFFFFFF); // the last picture of the previous burst
    Playback.fakeWavePlaying = true;
    LaunchFirework();
    for (int t = 0; t < 5; ++t) Timer2_Timer();
    EXPECT_EQ(ShellTick, 0);
    EXPECT_FALSE(SkyIsBlack()) << "the sky keeps its last picture while the shell waits";
    ASSERT_EQ(Playback.recordedWaves.size(), 5u);
    EXPECT_EQ(Playback.recordedWaves[0].file, "bomb_1.wav");
    EXPECT_EQ(Playback.recordedWaves[0].flags, WaveAsync | WaveNoStop);
    EXPECT_FALSE(Playback.recordedWaves[4].played);

    WaveSound = 0;
    Timer2_Timer();
    EXPECT_EQ(ShellTick, 1);
    EXPECT_EQ(Playback.recordedWaves.size(), 5u) << "no launch sound with wave sound off";
}

TEST_F(RisingShellTest, LaunchSoundStartsTheShellWhenNothingPlays) {
    F() = BrightFirework();
    LaunchFirework();
    Timer2_Timer();
    EXPECT_EQ(ShellTick, 1);
    ASSERT_EQ(Playback.recordedWaves.size(), 1u);
    EXPECT_TRUE(Playback.recordedWaves[0].played);
}

TEST_F(RisingShellTest, RelaunchDuringTheRiseStartsTheNewShellFromTheBottom) {
    F() = BrightFirework();
    Fireworks[1] = BrightFirework();
    Fireworks[1].PosX = 100;
    LaunchFirework();
    for (int t = 0; t < 10; ++t) Timer2_Timer();
    EXPECT_EQ(ShellY, 500);
    CurrentNo = 1;
    LaunchFirework();
    Timer2_Timer();
    EXPECT_EQ(ShellY, 590);
    EXPECT_EQ(ShellTick, 1);
}

// The play loop gives a shell LongestShellTicks ticks, the longest a shell can take (a burst point
// above the sky: 120 ticks of rising and 7 near the top), and not one more: a shell held longer by a
// launch sound that is never let through is stuck.
TEST_F(RisingShellTest, AShellGetsItsLongestTicksAndNotOneMore) {
    F() = BrightFirework();
    F().PosY = -10000; // out of reach
    LaunchFirework();
    FireworkPlay play;
    BeginFireworkPlay(play);
    while (NextPhase(play) == PlayPhase::Shell) StepFirework(play);
    EXPECT_EQ(NextPhase(play), PlayPhase::Burst);
    EXPECT_EQ(play.shellTicks, 127) << "the highest shell hands over on its last tick";
    EXPECT_EQ(LongestShellTicks, 127);

    Playback.fakeWavePlaying = true; // every launch sound refused
    LaunchFirework();
    BeginFireworkPlay(play);
    while (NextPhase(play) == PlayPhase::Shell) StepFirework(play);
    EXPECT_EQ(NextPhase(play), PlayPhase::Stuck);
    EXPECT_EQ(play.shellTicks, LongestShellTicks);
    EXPECT_EQ(ShellTick, 0);
}

} // namespace
