// The launch: placement, start velocity, per-burst state, draw order and damaged records.
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "tests/engine/fixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The plain firework in slot 0 is the base for the expected numbers: its centre lies at 400, 300
// and its figure is 100 wide and 60 high, so half sizes of 50 and 30 recur below.
class LaunchTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Fireworks[0] = PlainFirework();
    }
    const Spark& S(int i) const { return Sparks[LiveSet][i]; }
};

// The timer hooks are given lambdas that capture nothing, so what they receive is recorded in
// these two variables. The test that uses them resets both first.
int seamInterval = -1;
int seamShellEnables = 0;

} // namespace

TEST_F(LaunchTest, OneSparkOnACircleStartsRightOfTheCentre) {
    F().SparkCount = 1;
    LaunchFirework();
    // The first spark sits at angle zero, where sine and cosine are exact, so equality can be
    // asked for: 400 + 50 = 450, level with the centre.
    EXPECT_EQ(S(0).X, float(400 + 100 / 2.0));
    EXPECT_EQ(S(0).Y, 300.0f);
}

TEST_F(LaunchTest, FourSparksOnACircleStartRightBelowLeftAndAbove) {
    F().SparkCount = 4;
    LaunchFirework();
    const float w2 = 50, h2 = 30;
    EXPECT_NEAR(S(0).X - 400, w2, 1e-4);
    EXPECT_NEAR(S(1).Y - 300, h2, 1e-3); // y grows downward
    EXPECT_NEAR(S(2).X - 400, -w2, 1e-3);
    EXPECT_NEAR(S(3).Y - 300, -h2, 1e-3);
    // 3.1415 is not pi, so the sparks lie very nearly, not exactly, on the axes.
    EXPECT_NE(S(1).X, 400.0f);
    // A quarter turn computed with 3.1415 falls short by about 0.000046, which times the half
    // width of 50 moves the spark some 0.0023 to the right. That is more than float rounding at
    // 400 and well under the 0.01 allowed.
    EXPECT_NEAR(S(1).X, 400.0f, 0.01);
}

TEST_F(LaunchTest, FullRadiiPlaceOnTheOutlineAndSpreadEvenlyOutward) {
    F().SparkCount = 12;
    // Equal width and height make the figure a true circle, so one distance fits all sparks: half
    // of 80 is 40, and half of the spread of 20 gives a speed of 10.
    F().ShapeWidth = F().ShapeHeight = 80;
    F().SpreadX = F().SpreadY = 20;
    F().VelX = 3;
    F().VelY = 7;
    LaunchFirework();
    for (int i = 0; i < 12; ++i) {
        double dx = S(i).X - 400, dy = S(i).Y - 300;
        EXPECT_NEAR(std::hypot(dx, dy), 40, 1e-3) << i;
        // Straight away from the centre, plus the firework's own velocity (VelY is upward).
        double vx = S(i).VelX - 3, vy = S(i).VelY + 7;
        EXPECT_NEAR(std::hypot(vx, vy), 10, 1e-4) << i;
        // A cross product of zero says the velocity lies on the line through the centre and the
        // spark. It would be zero for inward motion too, so the positive dot product below settles
        // the direction.
        EXPECT_NEAR(vx * dy - vy * dx, 0, 1e-3) << i;
        EXPECT_GT(vx * dx + vy * dy, 0) << i;
    }
}

TEST_F(LaunchTest, ASparkLevelWithTheCentreGetsNoDivisionByZero) {
    F().Arrangement = 2; // cross: x offsets of W / 40, which is 0 for a zero-width figure
    F().ShapeWidth = 0;
    F().ShapeHeight = 0;
    // With no width and no height each spark lies on the centre, so it has no outward direction to
    // be spread along. It must then keep the firework's own velocity alone, with the vertical sign
    // turned because y grows downward.
    F().SparkCount = 20;
    LaunchFirework();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(S(i).VelX, F().VelX);
        EXPECT_EQ(S(i).VelY, -F().VelY);
    }
}

TEST_F(LaunchTest, SquareArrangementAndSpreadStayOnTheEdges) {
    F().Arrangement = 1;
    F().SpreadMode = 1;
    F().SparkCount = 130;
    F().SpreadX = 30;
    F().SpreadY = 10;
    LaunchFirework();
    for (int i = 0; i < 130; ++i) {
        double ox = S(i).X - 400, oy = S(i).Y - 300;
        // A point is on the outline when one offset equals its half size, 50 across or 30 down.
        // That alone would also accept points on the extended edges, which the two bounds below
        // rule out.
        bool onEdge = std::fabs(std::fabs(ox) - 50) < 1e-3 || std::fabs(std::fabs(oy) - 30) < 1e-3;
        EXPECT_TRUE(onEdge) << i;
        EXPECT_LE(std::fabs(ox), 50.001);
        EXPECT_LE(std::fabs(oy), 30.001);
        double vx = S(i).VelX - F().VelX, vy = -(S(i).VelY + F().VelY); // sy is subtracted
        // The spread forms a rectangle too, with half sides of 15 and 5 from the spreads of 30 and
        // 10.
        bool onSpreadEdge = std::fabs(std::fabs(vx) - 15) < 1e-3 || std::fabs(std::fabs(vy) - 5) < 1e-3;
        EXPECT_TRUE(onSpreadEdge) << i;
    }
}

TEST_F(LaunchTest, RandomDrawsComeInTheirOrderAndCount) {
    struct Case {
        int arrangement, spread, drawsPerSpark;
    };
    // The table adds up: two draws per spark for the plain modes, one more for each mode 3, and
    // two more for each mode 1 or 2. Arrangement 2 with spread 1 therefore takes 2 + 2 + 2 = 6.
    const Case cases[] = {{0, 0, 2}, {3, 0, 3}, {0, 3, 3}, {3, 3, 4}, {1, 0, 4}, {2, 1, 6}, {1, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrangement " << c.arrangement << " spread " << c.spread);
        F() = PlainFirework();
        F().Arrangement = int16_t(c.arrangement);
        F().SpreadMode = int16_t(c.spread);
        F().SparkCount = 7;
        F().WidthFirst = 0; // the pre-run then does one pass and draws nothing itself
        SeedRandom(4242);
        LaunchFirework();
        // The next number shows how far the launch advanced the generator. For the first case the
        // launch takes 2 * 7 * 2 + 1 = 29 draws, so after reseeding and 29 draws the thirtieth
        // must equal it. One draw too many or too few shifts the sequence.
        float next = Rnd();
        SeedRandom(4242);
        // The pre-run's launch and the real launch each make every spark's draws; then ColorPhase.
        for (int k = 0; k < 2 * 7 * c.drawsPerSpark + 1; ++k) Rnd();
        EXPECT_EQ(Rnd(), next);
    }
}

TEST_F(LaunchTest, PerBurstStateIsSetAndTheShellStarts) {
    seamInterval = -1;
    seamShellEnables = 0;
    SetBurstInterval = [](int ms) { seamInterval = ms; };
    EnableShellTimer = [] { ++seamShellEnables; };
    F().TailTurns = 7;
    F().ForceOutTurns = 321;
    F().Wait = 40;
    F().SoundNo = 6;
    F().StopSparks = 1;
    F().BaseColor = 12;
    F().SparkCount = 30;
    // Both counters start away from zero, so the zeros expected below can only come from the
    // launch.
    Turn = 99;
    ShellTick = 5;
    LaunchFirework();
    EXPECT_EQ(Turn, 0);
    EXPECT_EQ(EraserTurn, 7);
    EXPECT_EQ(ForceOutTurn, 321);
    EXPECT_EQ(PlaySoundNo, 6);
    EXPECT_EQ(PlayStopSparks, 1);
    EXPECT_EQ(SoundDone, 0);
    EXPECT_EQ(ShellTick, 0);
    EXPECT_EQ(seamInterval, 40);
    EXPECT_EQ(seamShellEnables, 1);
    EXPECT_EQ(BaseR, 255);
    EXPECT_EQ(BaseG, 0);
    EXPECT_EQ(BaseB, 0);
    EXPECT_GE(ColorPhase, 0);
    EXPECT_LE(ColorPhase, 99);
    // SparkMax holds the highest index in use and not a count: -1 is an empty set, and 30 sparks
    // give 29.
    EXPECT_EQ(SparkMax[EraserSet], -1);
    ASSERT_EQ(SparkMax[SnapshotSet], 29);
    // The snapshot must equal the live set byte for byte, so the lifetime pre-run must not leave
    // its moved sparks in either of them.
    EXPECT_EQ(std::memcmp(Sparks[SnapshotSet], Sparks[LiveSet], sizeof(Spark) * 30), 0);
    EXPECT_GE(LifeTurns, 1);
}

TEST_F(LaunchTest, SoundTurnFollowsTheDistance) {
    // The turn is the distance divided by 8 in whole numbers, plus 1: 7 gives 0 + 1, 8 gives 1 +
    // 1, and 150 gives 18 + 1 = 19. The pairs 7, 8 and 15, 16 sit on both sides of a step.
    const int cases[][2] = {{1, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}, {150, 19}, {600, 76}};
    for (const auto& c : cases) {
        F().SoundDistance = int16_t(c[0]);
        LaunchFirework();
        EXPECT_EQ(SoundTurn, c[1]) << "distance " << c[0];
    }
}

TEST_F(LaunchTest, BaseColourFactorsComeFromThePalette) {
    // The order of the rows matters. The last two colours are unknown and expect 255, 255, 255
    // only because the row for 15 ran just before them.
    const int cases[][4] = {{9, 0, 0, 255},      {10, 0, 255, 0},    {11, 0, 255, 255},
                            {12, 255, 0, 0},     {13, 255, 0, 255},  {14, 255, 255, 0},
                            {15, 255, 255, 255}, {3, 255, 255, 255}, {-7, 255, 255, 255}};
    for (const auto& c : cases) { // an unknown colour keeps the factors of the launch before
        F().BaseColor = c[0];
        LaunchFirework();
        EXPECT_EQ(BaseR, c[1]) << c[0];
        EXPECT_EQ(BaseG, c[2]) << c[0];
        EXPECT_EQ(BaseB, c[3]) << c[0];
    }
}

TEST_F(LaunchTest, RandomPositionsOnlyInShowModeAndTheyStayInTheRecord) {
    // These two launches come first because a random one overwrites PosX and PosY in the record,
    // after which the plain 400, 300 would be gone. One has the switch on in a mode that ignores
    // it, the other the mode right but the switch off.
    RandomLaunch = 1;
    PlayMode = 3;
    LaunchFirework();
    EXPECT_EQ(F().PosX, 400.0f);
    EXPECT_EQ(F().PosY, 300.0f);
    PlayMode = 0;
    RandomLaunch = 0;
    LaunchFirework();
    EXPECT_EQ(F().PosX, 400.0f);
    RandomLaunch = 1;
    for (int mode : {0, 1}) {
        PlayMode = int16_t(mode);
        for (int k = 0; k < 200; ++k) {
            LaunchFirework();
            ASSERT_GE(F().PosX, 200.0f);
            ASSERT_LT(F().PosX, 600.0f);
            ASSERT_GE(F().PosY, 100.0f);
            ASSERT_LT(F().PosY, 500.0f);
            // The sparks' centre must be the position now in the record, so what was drawn is also
            // what the burst uses.
            ASSERT_EQ(S(0).CenterX, F().PosX);
            ASSERT_EQ(S(0).CenterY, F().PosY);
        }
    }
}

TEST_F(LaunchTest, DamagedRecordsAreBoundedForTheBurstOnly) {
    // The first five numbers go into the record, the last three are the bounded values the burst
    // should run with. Force-out turns are held to 1 to 1000 and the tail to 1 to 50; the highest
    // spark index stops at 500, and a negative count gives an empty set.
    struct Case {
        const char* what;
        int16_t sparkCount, spreadMode, arrangement, forceOut, tail;
        int16_t sparkMax, forceOutTurn, eraserTurn;
    };
    const Case cases[] = {
        {"too many sparks", 30000, 0, 0, 100, 10, 500, 100, 10},
        {"negative spark count", -5, 0, 0, 100, 10, -1, 100, 10},
        {"zero force-out turns", 10, 0, 0, 0, 10, 9, 1, 10},
        {"negative force-out turns", 10, 0, 0, -300, 10, 9, 1, 10},
        {"huge force-out turns", 10, 0, 0, 32767, 10, 9, 1000, 10},
        {"tail below one", 10, 0, 0, 100, -4, 9, 100, 1},
        {"tail above fifty", 10, 0, 0, 100, 900, 9, 100, 50},
        {"modes naming no button", 10, 17, -2, 100, 10, 9, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        F() = PlainFirework();
        F().SparkCount = c.sparkCount;
        F().SpreadMode = c.spreadMode;
        F().Arrangement = c.arrangement;
        F().ForceOutTurns = c.forceOut;
        F().TailTurns = c.tail;
        // A copy taken before the launch, because the bounds apply to the burst's own variables
        // and the record must come out as it went in.
        const FireworkData stored = F();
        LaunchFirework();
        EXPECT_EQ(SparkMax[LiveSet], c.sparkMax);
        EXPECT_EQ(ForceOutTurn, c.forceOutTurn);
        EXPECT_EQ(EraserTurn, c.eraserTurn);
        EXPECT_GE(LifeTurns, 1);
        EXPECT_LE(LifeTurns, ForceOutTurn);
        EXPECT_EQ(F().SparkCount, stored.SparkCount) << "the record itself is not changed";
        EXPECT_EQ(F().ForceOutTurns, stored.ForceOutTurns);
        // For the empty set SparkMax is -1 and the loop does not run.
        for (int i = 0; i <= SparkMax[LiveSet]; ++i) EXPECT_TRUE(std::isfinite(S(i).X)) << i;
    }
}

TEST_F(LaunchTest, NonFiniteFloatsNeitherCrashNorHang) {
    // The last value is finite, but doubling it already exceeds the float range, so infinities
    // arise during the calculation and not only from the input.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 3.0e38f};
    for (float v : values) {
        F() = PlainFirework();
        F().SparkCount = 130;
        F().ForceOutTurns = 1000;
        F().PosX = F().PosY = F().VelX = F().VelY = F().GravY = v;
        F().Centripetal = F().SpreadX = F().ShapeWidth = F().JitterX = F().JitterY = v;
        F().ResistX = F().ResistY = F().WidthRate = F().Rotation = F().ColorEffect = v;
        LaunchFirework();
        EXPECT_GE(LifeTurns, 1);
        EXPECT_LE(LifeTurns, 1000);
        // Nothing is asserted about the positions; getting through the steps is the test. The
        // pre-run is covered by the LifeTurns bounds above, which hold only if comparisons with
        // NaN cannot keep it going past the forced end.
        for (int t = 0; t < 50; ++t)
            for (int i = 0; i <= SparkMax[LiveSet]; ++i)
                if (SparkAlive(S(i))) StepSpark(LiveSet, i);
    }
}
