// Spark colours (the six effects, their rounding and limits) and the geometry of a stroke.
#include "core/spark_drawing.h"
#include "platform/sky_image.h"
#include "tests/core/sky_fixture.h"

#include <cmath>

namespace {

class SparkDrawingTest : public SkyTest {};

uint32_t Rgb(int r, int g, int b) {
    return RGBColor(r, g, b);
}

// The halfway cases pin down more than the plain ratio: turn 5 of 10 gives 0.55, not 0.5, both
// fading in and fading out, and turn 5 of 11 fading in gives exactly 0.5, so 127.5 must round to
// the even 128.
TEST_F(SparkDrawingTest, ColourEffectsFollowTheirFormulas) {
    const struct {
        const char* name;
        float effect;
        int turn, lifeTurns;
        int16_t r, g, b; // base factors
        uint32_t expected;
    } cases[] = {
        {"in, half way", 0, 5, 10, 255, 0, 0, Rgb(140, 0, 0)},                  // 0.55 x 255 = 140.25
        {"in, a half rounds to even", 0, 5, 11, 255, 255, 0, Rgb(128, 128, 0)}, // 127.5
        {"in, past the lifetime is capped", 0, 20, 10, 255, 255, 255, Rgb(255, 255, 255)},
        {"out, half way", 1, 5, 10, 0, 255, 0, Rgb(0, 140, 0)},
        {"out, past the lifetime is black", 1, 11, 10, 255, 255, 255, Rgb(0, 0, 0)},
        {"one colour, red", 2, 7, 10, 255, 0, 0, Rgb(255, 0, 0)},
        {"one colour, white", 2, 1, 1, 255, 255, 255, Rgb(255, 255, 255)},
        {"outside 0..5 keeps the colour before", 6, 1, 1, 255, 255, 255, Rgb(1, 2, 3)},
        {"a fraction keeps the colour before", 2.5f, 1, 1, 255, 255, 255, Rgb(1, 2, 3)},
    };
    for (const auto& c : cases) {
        // SparkColour takes the age and the base factors from these globals, not from the spark,
        // so they must be set before each call.
        Turn = int16_t(c.turn);
        LifeTurns = int16_t(c.lifeTurns);
        BaseR = c.r, BaseG = c.g, BaseB = c.b;
        Spark s{};
        s.ColorEffect = c.effect;
        // The third argument is the colour before. Rgb(1, 2, 3) matches none of the computed
        // results, so getting it back proves that the effect left the colour alone.
        EXPECT_EQ(SparkColour(s, 0, Rgb(1, 2, 3)), c.expected) << c.name;
    }
}

TEST_F(SparkDrawingTest, MarbleFlickersBetweenATenthAndFullStrength) {
    BaseR = 255, BaseG = 0, BaseB = 255;
    Spark s{};
    s.ColorEffect = 3;
    SeedRandom(5);
    const float r = Rnd();
    // Seeding again replays the number just drawn, so SparkColour must use the same r as the
    // expected value does.
    SeedRandom(5);
    const int expected = std::min(255, int(std::nearbyint(float(0.1 + double(r)) * 255.0f)));
    EXPECT_EQ(SparkColour(s, 0, 0), Rgb(expected, 0, expected));
    for (int n = 0; n < 200; ++n) {
        uint32_t c = SparkColour(s, 0, 0);
        // The lowest factor, 0.1, gives 25.5, so a bound of 25 holds whichever way that rounds.
        // BaseG is 0, hence the green byte must stay 0 at every strength.
        EXPECT_GE(int(c >> 16), 25);
        EXPECT_EQ(c & 0xFF00, 0u);
    }
}

TEST_F(SparkDrawingTest, ManyColoursGiveEachSparkItsOwnFixedColour) {
    ColorPhase = 3;
    Spark s{};
    s.ColorEffect = 4;
    EXPECT_EQ(SparkColour(s, 0, 0), Rgb(1, 75, 145)); // p = 3
    for (int i = 0; i < 20; ++i) {
        // Only the green byte is compared: it repeats every 11 sparks, so sparks 0 and 11 share
        // it.
        EXPECT_EQ((SparkColour(s, i, 0) >> 8) & 0xFF, (SparkColour(s, i + 11, 0) >> 8) & 0xFF);
        Turn = int16_t(i);
        // Both calls run at the same Turn, so this checks that asking twice gives the same colour.
        EXPECT_EQ(SparkColour(s, 5, 0), SparkColour(s, 5, 0));
    }
}

TEST_F(SparkDrawingTest, RandomColoursDrawThreeNumbersInOrder) {
    Spark s{};
    s.ColorEffect = 5;
    SeedRandom(9);
    // Separate declarators are evaluated left to right, which fixes the drawing order. Calls to
    // Rnd() placed directly in the argument list of Rgb would have no fixed order.
    const float r1 = Rnd(), r2 = Rnd(), r3 = Rnd();
    SeedRandom(9);
    auto c = [](float r) { return int(std::nearbyint(r * 255.0f)); };
    EXPECT_EQ(SparkColour(s, 0, 0), Rgb(c(r1), c(r2), c(r3)));
}

TEST_F(SparkDrawingTest, StrokeModeDrawsOneLinePerUnitOfWidth) {
    SkyResize(Playback.Sky, 800, 600); // one unit is one pixel
    EraserTurn = 3;
    const struct {
        float width;
        int lines;
    } cases[] = {{0.4f, 0}, {0.5f, 1}, {1.4f, 1}, {2.5f, 3}, {10, 10}};
    for (const auto& c : cases) {
        SkyClear(Playback.Sky);
        Spark s{};
        s.X = 100, s.Y = 110, s.Width = c.width;
        DrawLiveSpark(Playback.Sky, s, 100, 100, 0xFFFFFF);
        // The move from y = 100 to 110 lights both end points, 11 pixels a line; width 2.5
        // therefore lights 33.
        EXPECT_EQ(LitPixels(), 11 * c.lines) << "width " << c.width;
        if (c.lines) {
            // The lines are laid side by side to the right of the path: with 3 of them the last
            // stands at x = 102.
            EXPECT_NE(SkyImage(Playback.Sky).pixel(100 + c.lines - 1, 105) & 0xFFFFFF, 0u);
        }
        // The eraser needs the same spark and the same starting point as the drawing, or it would
        // cover other pixels.
        DrawEraserSpark(Playback.Sky, s, 100, 100);
        EXPECT_TRUE(SkyIsBlack());
    }
}

// Every band is drawn whole, each line clipped to the sky: the same pixels as one SkyLine per line
// k = 1 .. W + 0.5, however wide the band or long the move, and the eraser takes all of it back.
TEST_F(SparkDrawingTest, EveryBandIsDrawnLineByLineAndErasedAgain) {
    EraserTurn = 3;
    const struct {
        const char* name;
        float width, fromX, fromY, toX, toY;
    } cases[] = {
        {"an ordinary fast spark", 10, 100, 100, 300, 500},
        {"very wide but slow: 700 lines of 50 units", 700, 100, 300, 150, 330},
        {"800 lines of 500 units", 800, 0, 0, 400, 500},
        {"a band 1000 wide crossing the sky from below in a turn", 1000, -300, 900, 500, -200},
        {"damaged: 32767 wide, crossing the sky at once", 32767, -60000, 300, 70000, 310},
        {"starting left of the sky, steep", 50, -40, 700, -10, -100},
    };
    // At 333 pixels the sky is 249 high and a unit is less than a pixel, so neighbouring lines may
    // fall on the same pixels.
    for (const int size : {800, 333}) {
        SkyResize(Playback.Sky, size, size * 3 / 4);
        SkySurface reference;
        SkyResize(reference, size, size * 3 / 4);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << size << " pixels");
            SkyClear(Playback.Sky);
            SkyClear(reference);
            Spark s{};
            s.X = c.toX, s.Y = c.toY, s.Width = c.width;
            DrawLiveSpark(Playback.Sky, s, c.fromX, c.fromY, 0xFFFFFF);
            for (int k = 1; k <= int(std::floor(double(c.width) + 0.5)); ++k)
                SkyLine(reference, c.fromX + float(k) - 1.0f, c.fromY, c.toX + float(k) - 1.0f, c.toY,
                        0xFFFFFF);
            // Without this, two blank skies would pass the comparison below.
            EXPECT_GT(LitPixels(), 0);
            EXPECT_TRUE(Playback.Sky.buffer == reference.buffer);
            DrawEraserSpark(Playback.Sky, s, c.fromX, c.fromY);
            EXPECT_TRUE(SkyIsBlack());
        }
    }
}

TEST_F(SparkDrawingTest, BoxModeDrawsTheOutlineOfTheWidthSquare) {
    SkyResize(Playback.Sky, 800, 600);
    // This value selects the box, where 3 in the tests above selects the stroke.
    EraserTurn = 2;
    Spark s{};
    s.X = 50, s.Y = 60, s.Width = 4;
    DrawLiveSpark(Playback.Sky, s, 0, 0, 0x00FF00);
    // The corners (50, 60) and (54, 64) both belong to the box, so it is 5 pixels a side and its
    // outline has 4 x 4 = 16. The starting point (0, 0) adds nothing to the count.
    EXPECT_EQ(LitPixels(), 16);
    EXPECT_EQ(SkyImage(Playback.Sky).pixel(50, 60) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(SkyImage(Playback.Sky).pixel(54, 64) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(SkyImage(Playback.Sky).pixel(52, 62) & 0xFFFFFF, 0u);
}

} // namespace
