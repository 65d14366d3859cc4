// The wave player's rules over an output: when a sound still plays, what a no-stop play meets, how
// long a synchronous play holds, when the output may rest; through a scripted output on a clock of
// the test's own, so that every rule is checked to the nanosecond.
#include "core/wave_player.h"
#include "core/wave_timing.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

struct ScriptedOutput {
    int64_t now = 1000;
    std::map<std::string, int64_t> lengths; // the sounds there are
    std::vector<std::string> started;
    std::vector<int64_t> holds;
    int stops = 0, rests = 0;
} out;

const WaveOutput Scripted = {
    [] { return out.now; },
    [](const std::string& name) {
        auto found = out.lengths.find(name);
        if (found == out.lengths.end()) return int64_t(-1);
        out.started.push_back(name);
        return found->second;
    },
    [](int64_t until) { out.holds.push_back(until); },
    [] { ++out.stops; },
    [] { ++out.rests; },
    150,
    [] {},
};

class WaveRules : public ::testing::Test {
  protected:
    void SetUp() override {
        out = ScriptedOutput{};
        out.lengths = {{"bomb_1.wav", 500}, {"ball1.wav", 2000}};
        UseRecordingWavePlayer(false);
        SetWaveOutput(&Scripted);
    }
    void TearDown() override { SetWaveOutput(nullptr); }
};

TEST_F(WaveRules, OneSoundAtATimeANewOneCutsInAMissingOneChangesNothing) {
    ASSERT_TRUE(PlayWave("ball1.wav", WaveAsync));
    out.now += 1999;
    EXPECT_TRUE(WaveStillPlaying());
    out.now += 1;
    EXPECT_FALSE(WaveStillPlaying()); // played out 2000 ns after its start

    ASSERT_TRUE(PlayWave("ball1.wav", WaveAsync));
    out.now += 100;
    ASSERT_TRUE(PlayWave("bomb_1.wav", WaveAsync)); // cuts in: quiet 500 from now, not 1900
    out.now += 499;
    EXPECT_TRUE(WaveStillPlaying());
    EXPECT_TRUE(PlayWave("missing.wav", WaveAsync)); // silence, counted as played
    out.now += 1;
    EXPECT_FALSE(WaveStillPlaying()); // the missing one neither cut nor lengthened it
    EXPECT_EQ(out.started, (std::vector<std::string>{"ball1.wav", "ball1.wav", "bomb_1.wav"}));
    EXPECT_TRUE(out.holds.empty());
}

TEST_F(WaveRules, NoStopWaitsForTheSoundPlayingAndAStopEndsIt) {
    ASSERT_TRUE(PlayWave("ball1.wav", WaveAsync));
    out.now += 1999;
    EXPECT_FALSE(PlayWave("bomb_1.wav", WaveAsync | WaveNoStop));
    EXPECT_EQ(out.started.size(), 1u); // the refused play never reached the output
    out.now += 1;
    EXPECT_TRUE(PlayWave("bomb_1.wav", WaveAsync | WaveNoStop));

    StopWave();
    EXPECT_EQ(out.stops, 1);
    EXPECT_FALSE(WaveStillPlaying());
    EXPECT_TRUE(PlayWave("bomb_1.wav", WaveAsync | WaveNoStop));
}

TEST_F(WaveRules, ASynchronousPlayHoldsUntilItsSoundHasPlayedOut) {
    ASSERT_TRUE(PlayWave("ball1.wav", WaveSync));
    EXPECT_EQ(out.holds, std::vector<int64_t>{1000 + 2000});
    ASSERT_TRUE(PlayWave("missing.wav", WaveSync)); // nothing to wait for
    EXPECT_EQ(out.holds.size(), 1u);
}

TEST_F(WaveRules, TheOutputRestsOnceItsRestTimeOfQuietHasPassed) {
    RestWaveWhenQuiet();
    EXPECT_EQ(out.rests, 0); // nothing played since it last rested
    ASSERT_TRUE(PlayWave("bomb_1.wav", WaveAsync));
    out.now += 500 + 149;
    RestWaveWhenQuiet();
    EXPECT_EQ(out.rests, 0);
    out.now += 1;
    RestWaveWhenQuiet();
    RestWaveWhenQuiet();
    EXPECT_EQ(out.rests, 1);

    StopWave(); // a stop is a play's end too: the output rests after the same quiet
    out.now += 150;
    RestWaveWhenQuiet();
    EXPECT_EQ(out.rests, 2);
}

TEST(WaveTimingSteps, AWaitCountsTheWholeStepsUntilTheLineIsQuiet) {
    WaveTiming t;
    WaveStartedAt(t, 0, 100);
    const struct {
        int64_t from, step, steps;
    } cases[] = {{0, 30, 4}, {0, 50, 2}, {100, 30, 0}, {99, 1, 1}, {-20, 60, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(StepsUntilQuiet(t, [&](int64_t k) { return c.from + k * c.step; }), c.steps)
            << "from " << c.from << " by " << c.step;
}

// A recorded play on a time line of steps of 30 after a sound that plays until 100.
TEST(WaveTimingSteps, RecordedPlaysLieOnTheLineAsTheLivePlayerPlaysThem) {
    const struct {
        const char* what;
        unsigned flags;
        int64_t length; // negative: no such sound
        int64_t waitSteps;
        bool started;
        int64_t holdSteps, quietFrom;
    } cases[] = {
        {"a launch waits for the sound playing, then cuts in", WaveAsync | WaveNoStop, 50, 4, true, 0, 170},
        {"a missing launch sound waits all the same", WaveAsync | WaveNoStop, -1, 4, false, 0, 100},
        {"an explosion cuts in at once", WaveAsync, 50, 0, true, 0, 50},
        {"a missing explosion leaves the sound playing", WaveAsync, -1, 0, false, 0, 100},
        {"a synchronous one holds until it has played out", WaveSync, 70, 0, true, 3, 70},
        {"a missing synchronous one holds nothing", WaveSync, -1, 0, false, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WaveTiming t;
        WaveStartedAt(t, 0, 100);
        const WaveOnLine on = PlayOnLine(t, c.flags, c.length, [](int64_t k) { return 30 * k; });
        EXPECT_EQ(on.waitSteps, c.waitSteps);
        EXPECT_EQ(on.started, c.started);
        EXPECT_EQ(on.holdSteps, c.holdSteps);
        EXPECT_EQ(t.quietFrom, c.quietFrom);
    }
}

} // namespace
