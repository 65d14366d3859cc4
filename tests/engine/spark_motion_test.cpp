// Spark motion, the alive test, the lifetime pre-run and copying sets.
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "tests/engine/fixture.h"

#include <cmath>
#include <cstring>

namespace {

// A spark at rest with nothing acting on it but what a test sets.
Spark StillSpark() {
    // The braces set the remaining fields to zero. The keep factors must be 1 because the velocity
    // is multiplied by them and zero would stop the spark, and equal first and last widths hold
    // the width steady.
    Spark s{};
    s.X = s.CenterX = 400;
    s.Y = s.CenterY = 300;
    s.KeepX = s.KeepY = 1;
    s.Width = 3;
    s.WidthLast = 3;
    return s;
}

// Launches one firework of identical sparks that only burn down by their width.
void LaunchWidthOnly(int16_t first, int16_t last, float rate) {
    // Without gravity, velocity or spread the sparks stay where they start, so they cannot die by
    // falling. Only the width or the forced end at turn 1000 is left to decide LifeTurns, which
    // the launch at the end computes.
    FireworkData& f = Fireworks[CurrentNo];
    f = PlainFirework();
    f.GravY = 0;
    f.VelY = 0;
    f.SpreadX = f.SpreadY = 0;
    f.SparkCount = 5;
    f.WidthFirst = first;
    f.WidthLast = last;
    f.WidthRate = rate;
    f.ForceOutTurns = 1000;
    LaunchFirework();
}

} // namespace

class MotionTest : public EngineTest {};

TEST_F(MotionTest, AliveMeansAboveSevenHundredAndWiderThanHalf) {
    struct Case {
        float y, width;
        bool alive;
    };
    // Both limits are strict, so exactly 700 and exactly 0.5 are dead. NaN is dead as well because
    // comparisons with it are false, while a spark far above the picture lives on, since it may
    // still fall back.
    const Case cases[] = {{699.9f, 3, true},  {700, 3, false}, {-5000, 3, true},  {300, 0.5f, false},
                          {300, 0.51f, true}, {NAN, 3, false}, {300, NAN, false}, {-INFINITY, 3, true}};
    for (const Case& c : cases) {
        Spark s = StillSpark();
        s.Y = c.y;
        s.Width = c.width;
        EXPECT_EQ(SparkAlive(s), c.alive) << "y " << c.y << " width " << c.width;
    }
    Spark beside = StillSpark();
    // The horizontal position plays no part: a spark far off to the side still counts as alive.
    beside.X = -900;
    EXPECT_TRUE(SparkAlive(beside));
}

TEST_F(MotionTest, WidthBurnsDownInSinglePrecision) {
    // 3, 2.9, 2.8, ...: after 25 turns still a hair above 0.5, so a 26th step takes it to about 0.4.
    Spark s = StillSpark();
    s.Width = 3;
    s.WidthLast = 0;
    s.WidthStep = float(-3.0 / 30);
    int turns = 0;
    while (SparkAlive(s)) StepSparkRecord(s, true), ++turns;
    EXPECT_EQ(turns, 26);
    EXPECT_NEAR(s.Width, 0.4f, 1e-5);

    LaunchWidthOnly(3, 0, -3);
    // One more than the 26 steps: the pre-run counts passes, and it takes a further pass to find
    // all sparks dead.
    EXPECT_EQ(LifeTurns, 27);
}

TEST_F(MotionTest, WidthStopsNearItsLastValueOrRunsAway) {
    Spark same = StillSpark();
    same.WidthStep = 0.7f;
    for (int t = 0; t < 40; ++t) StepSparkRecord(same, true);
    EXPECT_EQ(same.Width, 3.0f) << "equal first and last widths never change";

    Spark stops = StillSpark();
    stops.Width = 5;
    stops.WidthLast = 2;
    stops.WidthStep = float(-3.0 / 30);
    for (int t = 0; t < 200; ++t) StepSparkRecord(stops, true);
    // Twenty-six steps of 0.1 lead from 5 to 2.4, where the width then holds for the rest of the
    // 200 turns. It stops near the last value of 2 without reaching it.
    EXPECT_NEAR(stops.Width, 2.4f, 1e-4);

    LaunchWidthOnly(5, 2, -3);
    EXPECT_EQ(LifeTurns, 1000) << "only the forced end stops a width that never falls";
    // A positive rate with a smaller last width leads away from the goal, so the width grows and
    // again only the forced end stops the pre-run.
    LaunchWidthOnly(3, 0, 3);
    EXPECT_EQ(LifeTurns, 1000);
    LaunchWidthOnly(0, 0, -3);
    EXPECT_EQ(LifeTurns, 1) << "sparks dead from the start";
}

TEST_F(MotionTest, ForceOutTurnOneEndsThePreRunAtOnce) {
    LaunchWidthOnly(3, 0, -3);
    // The helper sets 1000 turns and launches at once, so the limit has to be changed afterwards
    // and the firework launched a second time.
    Fireworks[CurrentNo].ForceOutTurns = 1;
    LaunchFirework();
    EXPECT_EQ(LifeTurns, 1);
}

TEST_F(MotionTest, RotationTurnsWithTheNewHorizontalVelocity) {
    Spark s = StillSpark();
    s.VelX = 1;
    s.VelY = 0;
    s.Spin = float(3.1415 * 30 / 180);
    StepSparkRecord(s, true);
    // The horizontal part is turned first and its new value enters the vertical one: 1 * cos 30 =
    // 0.86603, then 0.86603 * sin 30 = 0.43301. Using the old value of 1 would give 0.5.
    EXPECT_NEAR(s.VelX, 0.86603, 1e-5);
    EXPECT_NEAR(s.VelY, 0.43301, 1e-5); // not the 0.5 of a plain rotation
    EXPECT_EQ(s.X, 400 + s.VelX);

    Spark still = StillSpark();
    still.VelX = 2;
    still.VelY = -1;
    StepSparkRecord(still, true);
    EXPECT_EQ(still.VelX, 2.0f);
    EXPECT_EQ(still.VelY, -1.0f);
}

TEST_F(MotionTest, PullTakesItsSignFromThePositionBeforeTheMove) {
    Spark s = StillSpark();
    s.Centripetal = 0.5f;
    StepSparkRecord(s, true); // exactly level with the centre on both axes: the negative sign
    EXPECT_EQ(s.VelX, -0.5f);
    EXPECT_EQ(s.VelY, -0.5f);
    Spark left = StillSpark();
    left.Centripetal = 0.5f;
    // Left of the centre the pull is to the right, so positive; below it the pull is upward, so
    // negative.
    left.X = 399;
    left.Y = 301;
    StepSparkRecord(left, true);
    EXPECT_EQ(left.VelX, 0.5f);
    EXPECT_EQ(left.VelY, -0.5f);
}

TEST_F(MotionTest, GravityResistanceWindAndWobbleInTheirOrder) {
    Spark s = StillSpark();
    s.VelX = 4;
    s.VelY = -2;
    s.GravX = 0.5f;
    s.GravY = 1;
    s.KeepX = 0.5f;
    s.KeepY = 0.25f;
    s.WindX = 3;
    s.WindY = -1;
    s.JitterX = 2;
    s.JitterY = 5;
    Spark pre = s;
    StepSparkRecord(s, true);
    // Gravity is added before the keep factor multiplies: (4 + 0.5) * 0.5 = 2.25 and (-2 + 1) *
    // 0.25 = -0.25. The other order would give 2.5 across. Wind and wobble go into the position
    // only and leave the velocity alone.
    EXPECT_EQ(s.VelX, 2.25f);
    EXPECT_EQ(s.VelY, -0.25f);
    EXPECT_EQ(s.X, float(400 + 2.25 + 3 + 2 * std::cos(300.0)));
    EXPECT_EQ(s.Y, float(300 - 0.25 - 1 + 5 * std::sin(300.0)));
    PreRunStepSpark(pre); // the pre-run leaves out the vertical keep factor
    // Just -2 + 1, without the factor of 0.25. `pre` was copied before the first step so that both
    // start from the same record.
    EXPECT_EQ(pre.VelY, -1.0f);
}

TEST_F(MotionTest, IdenticalSetsStayIdenticalBitForBit) {
    FireworkData& f = Fireworks[0];
    f = PlainFirework();
    // Many effects are switched on together so that a step depending on anything but the spark's
    // own record, such as a random draw or a shared counter, would drive the two sets apart.
    f.SparkCount = 130;
    f.SpreadMode = 3;
    f.Arrangement = 3;
    f.JitterX = 7;
    f.JitterY = 11;
    f.Rotation = 13;
    f.Centripetal = 4;
    f.ResistX = 17;
    f.ResistY = 23;
    f.WindX = 2;
    f.ArrangeMinRadius = 20;
    f.SpreadMinRadius = 30;
    LaunchFirework();
    // The copy is taken from the snapshot, which still holds the launch state, so both sets start
    // from the same bytes.
    CopySparkSet(SnapshotSet, EraserSet);
    for (int t = 0; t < 300; ++t)
        for (int i = 0; i <= SparkMax[LiveSet]; ++i) {
            StepSpark(LiveSet, i);
            StepSpark(EraserSet, i);
        }
    EXPECT_EQ(std::memcmp(Sparks[LiveSet], Sparks[EraserSet], sizeof(Spark) * 130), 0);
}

TEST_F(MotionTest, CopyingAnEmptySetEmptiesTheTargetOnly) {
    // A mark in the target shows that copying an empty set lowers its SparkMax to -1 and leaves
    // the old spark records in place.
    Sparks[1][0].X = 123;
    SparkMax[1] = 0;
    SparkMax[0] = -1;
    CopySparkSet(0, 1);
    EXPECT_EQ(SparkMax[1], -1);
    EXPECT_EQ(Sparks[1][0].X, 123.0f);
}

TEST_F(MotionTest, LifetimeMatchesPlayingThePassesOneByOne) {
    // The pass-by-pass pre-run, written out plainly, against the program's one for many fireworks.
    auto passByPass = [] {
        PreRunLaunch();
        int n = 0;
        while (true) {
            ++n;
            int dead = 0;
            for (int i = 0; i <= SparkMax[LiveSet]; ++i) {
                // A spark that dies during its step is not counted until the next pass, so the
                // count is one pass longer than the last step.
                if (SparkAlive(Sparks[LiveSet][i]))
                    PreRunStepSpark(Sparks[LiveSet][i]);
                else
                    ++dead;
            }
            // The pass is counted before the test, so the result is at least 1 even when all
            // sparks start dead or the limit is 1.
            if (dead == SparkMax[LiveSet] + 1 || n == ForceOutTurn) return n;
        }
    };
    SeedRandom(2024);
    for (int k = 0; k < 300; ++k) {
        FireworkData& f = Fireworks[0];
        f = PlainFirework();
        f.SparkCount = int16_t(1 + Rnd() * 130);
        f.SpreadMode = int16_t(Rnd() * 4);
        f.Arrangement = int16_t(Rnd() * 4);
        f.GravY = Rnd() * 60 - 30;
        f.VelY = Rnd() * 200 - 100;
        f.SpreadX = Rnd() * 60;
        f.SpreadY = Rnd() * 60;
        f.WidthFirst = int16_t(Rnd() * 11);
        f.WidthLast = int16_t(Rnd() * 11);
        f.WidthRate = Rnd() * 60 - 30;
        // Rotation, wobble and pull are each off in about half the fireworks, so both simple and
        // combined motion are compared.
        f.Rotation = Rnd() < 0.5f ? 0 : Rnd() * 60 - 30;
        f.JitterY = Rnd() < 0.5f ? 0 : Rnd() * 50;
        f.Centripetal = Rnd() < 0.5f ? 0 : Rnd() * 60 - 30;
        f.ForceOutTurns = int16_t(1 + Rnd() * 400);
        uint32_t seed = uint32_t(k * 7919);
        // Both calculations make their own launch with random draws, so the generator is set to
        // the same seed before each. Without that they would time different sparks.
        SeedRandom(seed);
        int expected = passByPass();
        SeedRandom(seed);
        PreRunLifetime();
        ASSERT_EQ(LifeTurns, expected) << "firework " << k;
    }
}
