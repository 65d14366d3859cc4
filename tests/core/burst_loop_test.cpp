// The burst loop as a whole: the eraser leaves a black sky, the ends, the explosion sound's turn,
// the order of the show, and ticks that survive broken sparks.
#include "tests/core/sky_fixture.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>

namespace {

// Plays bursts through the timer handlers and checks the sky's pixels, the recorded sounds and the
// numbers played. A test of one firework sets up F(), lets LaunchAndRise bring it to its burst,
// and then counts each Timer1_Timer call as one burst turn. The end of a burst launches the next
// firework, so a rise in LaunchCount marks the end; the count must be taken after LaunchAndRise.
// Loops waiting for it also have a turn limit, so a burst that never ends fails instead of
// hanging.
class BurstLoopTest : public SkyTest {};

struct NaturalEndCase {
    const char* name;
    int width, height;
    void (*shape)(FireworkData&);
};
// GoogleTest finds this by its name and argument type, and prints the case's name in place of its
// raw bytes.
void PrintTo(const NaturalEndCase& c, std::ostream* os) {
    *os << c.name;
}

class NaturalEnd : public SkyTest, public ::testing::WithParamInterface<NaturalEndCase> {};

TEST_P(NaturalEnd, LeavesEverySkyPixelBlack) {
    const NaturalEndCase& c = GetParam();
    SkyResize(Playback.Sky, c.width, c.height);
    F() = BrightFirework();
    c.shape(F());
    // Mode 3 launches the same number again, so the end of the burst does not move the show on to
    // another firework.
    PlayMode = 3;
    LaunchAndRise();
    int mostLit = 0;
    const long launches = LaunchCount;
    int ticks = 0;
    while (LaunchCount == launches && ticks < 2000) {
        Timer1_Timer();
        // The sky is sampled on every eighth tick only, which is enough to catch the burst while
        // it is lit.
        if (++ticks % 8 == 0) mostLit = std::max(mostLit, LitPixels());
    }
    // Fewer ticks than ForceOutTurns means the sparks ran out by themselves. A forced end clears
    // the sky, so it would say nothing about the eraser.
    EXPECT_LT(ticks, F().ForceOutTurns) << "the end must be the natural one";
    // Without this, a burst that drew nothing would pass the black-sky check.
    EXPECT_GT(mostLit, 100);
    EXPECT_TRUE(SkyIsBlack());
}

INSTANTIATE_TEST_SUITE_P(
    Fireworks, NaturalEnd,
    ::testing::Values(NaturalEndCase{"StrokeModeAtHalfSize", 400, 300, [](FireworkData&) {}},
                      NaturalEndCase{"StrokeModeAtRealSize", 800, 600, [](FireworkData&) {}},
                      NaturalEndCase{"WideFlamesWindAndWobbleOnALargeSky", 1280, 960,
                                     [](FireworkData& f) {
                                         f.WidthFirst = 10, f.WidthLast = 2, f.WidthRate = -1;
                                         f.WindX = 3, f.JitterX = 4, f.JitterY = 2;
                                     }},
                      NaturalEndCase{"BoxMode", 400, 300, [](FireworkData& f) { f.TailTurns = 2; }},
                      NaturalEndCase{"ManyColoursRandomSpread", 800, 600,
                                     [](FireworkData& f) {
                                         f.ColorEffect = 4, f.SpreadMode = 3, f.Arrangement = 3,
                                         f.SparkCount = 130;
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BurstLoopTest, TailOfOneTurnLeavesNothingVisibleOnAnyTick) {
    F() = BrightFirework();
    F().TailTurns = 1;
    LaunchAndRise();
    ASSERT_TRUE(SkyIsBlack());
    const long launches = LaunchCount;
    for (int tick = 0; tick < 500 && LaunchCount == launches; ++tick) {
        Timer1_Timer();
        ASSERT_TRUE(SkyIsBlack()) << "tick " << tick + 1;
    }
    // The loop also stops after 500 ticks, so the end itself has to be checked.
    EXPECT_GT(LaunchCount, launches);
}

TEST_F(BurstLoopTest, TailOfTwoTurnsShowsOneBoxPerSpark) {
    F() = BrightFirework();
    F().TailTurns = 2;
    F().SparkCount = 1;
    SkyResize(Playback.Sky, 800, 600);
    LaunchAndRise();
    Timer1_Timer();
    Timer1_Timer();
    Timer1_Timer();
    const float w = Sparks[LiveSet][0].Width;
    // Counts the pixels from the one holding X to the one holding X + w, both included: X = 100.4
    // and w = 3 give 103 - 100 + 1 = 4.
    const int side = int(std::floor(Sparks[LiveSet][0].X + w)) - int(std::floor(Sparks[LiveSet][0].X)) + 1;
    // Only the outline is lit, and its corners are shared: a side of 4 gives 4 * 3 = 12 pixels. A
    // side of 1 would give 0 by that formula, so it is a case of its own.
    EXPECT_EQ(LitPixels(), side == 1 ? 1 : 4 * (side - 1));
}

TEST_F(BurstLoopTest, ForcedEndClearsTheSkyAndPlaysTheSoundThatHadNotComeYet) {
    F() = BrightFirework();
    F().ForceOutTurns = 6;
    F().SoundDistance = 600; // due on turn 76
    LaunchAndRise();
    // Five turns pass here, and the sixth, equal to ForceOutTurns, is the one that ends the burst
    // below.
    for (int t = 1; t < 6; ++t) Timer1_Timer();
    ASSERT_GT(LitPixels(), 0);
    // Sounds recorded during the launch and the burst so far are dropped, so what remains comes
    // from the forced end.
    Playback.recordedWaves.clear();
    const long launches = LaunchCount;
    Timer1_Timer();
    EXPECT_TRUE(SkyIsBlack());
    EXPECT_EQ(LaunchCount, launches + 1);
    // The next firework is already rising, so the burst timer is off and the shell's timer is on.
    EXPECT_FALSE(Playback.Timer1.Enabled);
    EXPECT_TRUE(Playback.Timer2.Enabled);
    ASSERT_EQ(Playback.recordedWaves.size(), 1u);
    EXPECT_EQ(Playback.recordedWaves[0].file, "ball1.wav");
}

TEST_F(BurstLoopTest, ForceOutOnTheFirstTurnDrawsNothing) {
    F() = BrightFirework();
    F().ForceOutTurns = 1;
    LaunchAndRise();
    const long launches = LaunchCount;
    Timer1_Timer();
    EXPECT_EQ(LaunchCount, launches + 1);
    EXPECT_TRUE(SkyIsBlack());
}

struct SoundCase {
    const char* name;
    int soundDistance;         // turn Int(d / 8) + 1
    // Sound is off from waveOffFrom up to, but not including, waveOnAt: 10 and 12 silence turns 10
    // and 11.
    int waveOffFrom, waveOnAt; // burst turns around which wave sound is off (0: never off)
    int expectedPlays;
    int expectedTurn; // the turn the sound played on; -1 at the end
};
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

class ExplosionSound : public SkyTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(ExplosionSound, PlaysOnItsTurnOrAtTheEndAndAtMostOnce) {
    const SoundCase& c = GetParam();
    F() = BrightFirework();
    F().SoundDistance = int16_t(c.soundDistance);
    F().SoundNo = 4;
    // The forced end on turn 70 falls between the two due turns tested: distance 80 is due on turn
    // 80 / 8 + 1 = 11, distance 600 only on turn 76.
    F().ForceOutTurns = 70;
    PlayMode = 3;
    LaunchAndRise();
    Playback.recordedWaves.clear();
    const long launches = LaunchCount;
    int playedOn = 0;
    for (int turn = 1; LaunchCount == launches && turn < 2000; ++turn) {
        WaveSound = (c.waveOffFrom && turn >= c.waveOffFrom && turn < c.waveOnAt) ? 0 : -1;
        size_t before = Playback.recordedWaves.size();
        Timer1_Timer();
        // A sound on the tick that also raises LaunchCount belongs to the end and is noted as -1;
        // otherwise the turn itself is noted.
        if (Playback.recordedWaves.size() > before) playedOn = LaunchCount == launches ? turn : -1;
    }
    EXPECT_EQ(int(Playback.recordedWaves.size()), c.expectedPlays);
    if (c.expectedPlays) {
        EXPECT_EQ(Playback.recordedWaves[0].file, "ball4.wav");
        EXPECT_EQ(Playback.recordedWaves[0].flags, WaveAsync);
        EXPECT_EQ(playedOn, c.expectedTurn);
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, ExplosionSound,
                         ::testing::Values(SoundCase{"OnItsTurn", 80, 0, 0, 1, 11},
                                           SoundCase{"DueAfterTheEndPlaysAtTheEnd", 600, 0, 0, 1, -1},
                                           SoundCase{"OffAtItsTurnOnAgainBeforeTheEndPlaysAtTheEnd", 80, 10,
                                                     12, 1, -1},
                                           SoundCase{"OffThroughout", 80, 1, 100000, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BurstLoopTest, StopSparksPlaysTheExplosionSynchronously) {
    F() = BrightFirework();
    F().StopSparks = 1;
    F().SoundNo = 10;
    LaunchAndRise();
    Playback.recordedWaves.clear();
    PlayBurst();
    ASSERT_EQ(Playback.recordedWaves.size(), 1u);
    EXPECT_EQ(Playback.recordedWaves[0].file, "ball10.wav");
    // With StopSparks set the sound is played with WaveSync, where the ordinary bursts above
    // expect WaveAsync.
    EXPECT_EQ(Playback.recordedWaves[0].flags, WaveSync);
}

// Every slot ends on its first burst tick, so the order of the show shows at once.
std::vector<int> PlayOrder(SkyTest& test, int count) {
    (void)test;
    for (FireworkData& f : Fireworks) {
        f = BrightFirework();
        f.ForceOutTurns = 1;
        f.PosY = 590;
    }
    std::vector<int> order;
    for (int n = 0; n < count; ++n) {
        LaunchFirework();
        while (Playback.Timer2.Enabled) Timer2_Timer();
        Timer1_Timer();
        // The tick before has ended the burst and moved the show on, so this is the number that
        // comes next. Starting from 0, the first entry is 1.
        order.push_back(CurrentNo);
    }
    return order;
}

TEST_F(BurstLoopTest, ShowInOrderRunsFromZeroToTheRangeAndStartsAgain) {
    WaveSound = 0;
    ShowRange = 20;
    std::vector<int> order = PlayOrder(*this, 23);
    std::vector<int> expected;
    // A range of 20 has the 21 numbers 0 to 20, so n = 20 gives 20, n = 21 gives 0 and n = 23
    // gives 2.
    for (int n = 1; n <= 23; ++n) expected.push_back(n % 21);
    EXPECT_EQ(order, expected);

    ShowRange = 0;
    CurrentNo = 0;
    EXPECT_EQ(PlayOrder(*this, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(BurstLoopTest, ShowAtRandomPicksEveryNumberOfTheRangeAndNoOther) {
    WaveSound = 0;
    PlayMode = 1;
    ShowRange = 4;
    // The set must match exactly, so a number above the range fails too. With five equally likely
    // numbers, missing one in 200 draws is practically impossible.
    std::set<int> seen;
    for (int n : PlayOrder(*this, 200)) seen.insert(n);
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
    ShowRange = 0;
    for (int n : PlayOrder(*this, 10)) EXPECT_EQ(n, 0);
}

TEST_F(BurstLoopTest, EditModeAndUnknownModesPlayTheSameFireworkAgain) {
    WaveSound = 0;
    for (int mode : {3, 2, 7}) {
        PlayMode = int16_t(mode);
        // Starting at 9 tells a true repeat from a fall back to firework 0.
        CurrentNo = 9;
        EXPECT_EQ(PlayOrder(*this, 3), (std::vector<int>{9, 9, 9})) << "mode " << mode;
    }
}

TEST_F(BurstLoopTest, BrokenSparksAreSkippedAndTheTickGoesOn) {
    F() = BrightFirework();
    F().TailTurns = 3;
    LaunchAndRise();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Both sets of sparks are damaged, so neither the present state nor the snapshot offers a
    // sound copy of these four.
    for (int set : {LiveSet, SnapshotSet}) {
        Sparks[set][0].X = nan;
        Sparks[set][1].VelX = inf;
        // 3e38 is close to the largest float, about 3.4e38, so adding the step of the same size
        // overflows to infinity.
        Sparks[set][2].Width = 3e38f;
        Sparks[set][2].WidthLast = 0;
        Sparks[set][2].WidthStep = 3e38f;
        // This value is finite but far outside the range of an int, so a check for NaN and
        // infinity alone would let it through.
        Sparks[set][3].Y = -1e30f;
    }
    int ticks = PlayBurst();
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(Playback.Timer1.Enabled);
}

} // namespace
