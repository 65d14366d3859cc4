// The sky surface: the line routine's pixels, clipping, the eraser's exact cover, the changed area.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_surface.h"
#include "engine/globals.h"
#include "platform/sky_image.h"
#include "tests/support/fireworks.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet Lit(const SkySurface& sky) {
    PixelSet lit;
    for (int y = 0; y < sky.height; ++y)
        for (int x = 0; x < sky.width; ++x)
            if ((sky.pixels[size_t(y) * size_t(sky.width) + size_t(x)] & 0xFFFFFF) != 0) lit.insert({x, y});
    return lit;
}

// The whole line as Bresenham walks it, ends included, before any clipping.
PixelSet ReferenceLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int w, int h) {
    PixelSet out;
    bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    int64_t dMaj = xMajor ? std::llabs(x2 - x1) : std::llabs(y2 - y1);
    int64_t dMin = xMajor ? std::llabs(y2 - y1) : std::llabs(x2 - x1);
    int64_t sMaj = (xMajor ? x2 >= x1 : y2 >= y1) ? 1 : -1, sMin = (xMajor ? y2 >= y1 : x2 >= x1) ? 1 : -1;
    int64_t d = std::max<int64_t>(dMaj, 1);
    for (int64_t k = 0; k <= dMaj; ++k) {
        int64_t m = (2 * k * dMin + d) / (2 * d);
        int64_t x = xMajor ? x1 + sMaj * k : x1 + sMin * m;
        int64_t y = xMajor ? y1 + sMin * m : y1 + sMaj * k;
        if (x >= 0 && x < w && y >= 0 && y < h) out.insert({int(x), int(y)});
    }
    return out;
}

class SkySurfaceTest : public ::testing::Test {
  protected:
    SkySurface sky;
    void SetUp() override { SkyResize(sky, 800, 600); }
};

TEST_F(SkySurfaceTest, StartsBlackAndMapsUnitsToPixelsByItsSize) {
    EXPECT_TRUE(Lit(sky).empty());
    SkySurface half;
    SkyResize(half, 400, 300);
    SkyLine(half, 401, 301, 401, 301, 0xFFFFFF);
    EXPECT_EQ(Lit(half), (PixelSet{{200, 150}}));
}

TEST_F(SkySurfaceTest, LinesIncludeBothEndsAndMatchBresenham) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> coord(-300, 1100);
    for (int n = 0; n < 300; ++n) {
        SkyClear(sky);
        int x1 = coord(gen), y1 = coord(gen), x2 = coord(gen), y2 = coord(gen);
        SkyLine(sky, float(x1), float(y1), float(x2), float(y2), 0xFF0000);
        ASSERT_EQ(Lit(sky), ReferenceLine(x1, y1, x2, y2, 800, 600))
            << "line " << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

// Lines far outside the sky on either axis, steep and flat, at sizes where units and pixels differ:
// the part inside is the whole line's part, pixel for pixel.
TEST_F(SkySurfaceTest, ClippedLinesMatchTheWholeLineAtAnySize) {
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> coord(-4000, 4800);
    for (const int w : {800, 1, 7, 333}) {
        const int h = std::max(w * 3 / 4, 1);
        SkySurface small;
        SkyResize(small, w, h);
        for (int n = 0; n < 400; ++n) {
            SkyClear(small);
            const int x1 = coord(gen), y1 = coord(gen) * 3 / 4, x2 = coord(gen), y2 = coord(gen) * 3 / 4;
            SkyLine(small, float(x1), float(y1), float(x2), float(y2), 0xFF0000);
            const auto px = [&](int u) { return int64_t(std::floor(double(u) * small.scaleX)); };
            const auto py = [&](int u) { return int64_t(std::floor(double(u) * small.scaleY)); };
            ASSERT_EQ(Lit(small), ReferenceLine(px(x1), py(y1), px(x2), py(y2), w, h))
                << w << " pixels, line " << x1 << "," << y1 << " - " << x2 << "," << y2;
        }
    }
}

// Long lines wholly inside a large sky, around the length where the line routine changes its
// way of walking (2048 steps), at slopes from flat to diagonal, each direction.
TEST(SkyLongLines, MatchBresenhamOnEitherSideOfTheWalkingChange) {
    SkySurface big;
    SkyResize(big, 800 * 3, 600 * 4); // 3 pixels a unit across, 4 down
    for (const int major : {1024, 2047, 2048, 2049, 2300}) {
        for (const int minor : {0, 1, major / 3, major - 1, major}) {
            for (const bool flat : {true, false}) {
                const int dx = flat ? major : minor, dy = flat ? minor : major;
                if (dx >= big.width || dy >= big.height) continue;
                SkyClear(big);
                // Unit coordinates whose pixels are exactly (50, 60) and (50 + dx, 60 + dy).
                const float x1 = 50 / 3.0f + 0.1f, y1 = 60 / 4.0f + 0.1f;
                const float x2 = (50 + dx) / 3.0f + 0.1f, y2 = (60 + dy) / 4.0f + 0.1f;
                SkyLine(big, x2, y2, x1, y1, 0xFFFFFF); // from the far end: steps go backwards
                ASSERT_EQ(Lit(big), ReferenceLine(50 + dx, 60 + dy, 50, 60, big.width, big.height))
                    << dx << " x " << dy;
            }
        }
    }
}

// Units become pixels by floor(units * pixels / 800 in double precision), refused beyond 1e8
// pixels: the fast conversion gives the very integers of that formula, for every size of sky
// from 1 to 4000 pixels, random floats of every magnitude and the values next to each pixel edge.
TEST(UnitsToPixels, TheSameIntegersAsFlooringTheDoubleProduct) {
    const auto old = [](double units, double scale, int64_t& out) {
        const double p = std::floor(units * scale);
        if (!(std::fabs(p) < 1e8)) return false;
        out = int64_t(p);
        return true;
    };
    std::mt19937 gen(19);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> sky(-2000.0f, 2000.0f);
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              0.5f,
                              -0.5f,
                              1e-45f,
                              -1e-45f,
                              1e-38f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              799.99994f,
                              800.0f,
                              600.0f,
                              -1e6f,
                              1e6f};
    long compared = 0;
    for (int pixels = 1; pixels <= 4000; ++pixels) {
        const double scale = double(pixels) / 800;
        auto check = [&](float u) {
            int64_t a = 0, b = 0;
            const bool okOld = old(u, scale, a), okNew = SkyToPixel(u, scale, b);
            ASSERT_EQ(okNew, okOld) << "units " << u << " at " << pixels;
            if (okOld) {
                ASSERT_EQ(b, a) << "units " << u << " at " << pixels;
            }
            ++compared;
        };
        for (float u : specials) check(u);
        for (int n = 0; n < 200; ++n) {
            uint32_t b = bits(gen);
            float u;
            std::memcpy(&u, &b, sizeof u);
            check(u);        // any float at all
            check(sky(gen)); // where strokes are
        }
        // Either side of the units where a pixel starts, and of the 1e8-pixel limits.
        for (double edge : {1.0, 2.0, 3.0, 17.0, 255.0, double(pixels), 1e8, -1e8, -99999999.0, -1e8 + 2}) {
            for (double sign : {1.0, -1.0}) {
                float u = float(sign * edge / scale);
                for (int step = 0; step < 4; ++step)
                    u = std::nextafter(u, -std::numeric_limits<float>::infinity());
                for (int step = 0; step < 8;
                     ++step, u = std::nextafter(u, std::numeric_limits<float>::infinity()))
                    check(u);
            }
        }
    }
    EXPECT_GT(compared, 4000 * 400);
}

// A band is the same pixels as its lines drawn one by one, with the changed area covering them.
TEST(SkyBands, AreTheirLinesOneByOne) {
    std::mt19937 gen(23);
    std::uniform_real_distribution<float> coord(-200.0f, 1000.0f);
    std::uniform_int_distribution<int> count(-3, 60);
    for (const int w : {800, 400, 1280, 3}) {
        const int h = std::max(w * 9 / 16, 1);
        SkySurface band, lines;
        SkyResize(band, w, h);
        SkyResize(lines, w, h);
        for (int n = 0; n < 150; ++n) {
            SkyClear(band);
            SkyClear(lines);
            SkyClearDirty(band);
            const float x1 = coord(gen), y1 = coord(gen) * 0.75f, x2 = coord(gen), y2 = coord(gen) * 0.75f;
            const int kFrom = count(gen), kTo = kFrom + count(gen);
            SkyBand(band, x1, y1, x2, y2, kFrom, kTo, 0x00FF00);
            for (int k = kFrom; k <= kTo; ++k)
                SkyLine(lines, x1 + float(k) - 1.0f, y1, x2 + float(k) - 1.0f, y2, 0x00FF00);
            ASSERT_TRUE(band.buffer == lines.buffer) << w << " pixels, band " << n;
            const QRegion dirty = SkyDirtyRegion(band);
            for (int i = 0; i < w * h; ++i)
                if (band.buffer[size_t(i)] != 0xFF000000u) {
                    ASSERT_TRUE(dirty.contains(QPoint(i % w, i / w)));
                }
        }
    }
}

// Strokes the size of a spark's, on skies where a unit is a pixel, less or more, against their
// lines drawn one by one: every direction, ends on the sky's edges, bands partly outside. The two
// skies live on through every size, so the line shapes a sky keeps for one row length are put to
// the test on the next (the same width and another height share them).
TEST(SkyBands, SparkStrokesAreTheirLinesOneByOne) {
    const struct {
        const char* name;
        int w, h;
    } sizes[] = {{"half", 400, 300},      {"unit", 800, 600}, {"unit, one row more", 800, 601},
                 {"full HD", 1920, 1080}, {"odd", 1366, 768}, {"tall", 240, 2000},
                 {"tiny", 5, 3}};
    std::mt19937 gen(29);
    SkySurface band, lines;
    for (const auto& size : sizes) {
        SkyResize(band, size.w, size.h);
        SkyResize(lines, size.w, size.h);
        // Starts a little beyond every edge, moves of up to 80 pixels each way on either axis.
        std::uniform_real_distribution<float> x(-30.0f, 830.0f), y(-30.0f, 630.0f);
        std::uniform_real_distribution<float> moveX(-80.0f / float(band.scaleX), 80.0f / float(band.scaleX));
        std::uniform_real_distribution<float> moveY(-80.0f / float(band.scaleY), 80.0f / float(band.scaleY));
        std::uniform_int_distribution<int> lastLine(1, 20);
        for (int n = 0; n < 500; ++n) {
            const float x1 = x(gen), y1 = y(gen), x2 = x1 + moveX(gen), y2 = y1 + moveY(gen);
            const int kTo = lastLine(gen);
            const uint32_t colour = 0x010203u * uint32_t(n % 80 + 1);
            SkyBand(band, x1, y1, x2, y2, 1, kTo, colour);
            for (int k = 1; k <= kTo; ++k)
                SkyLine(lines, x1 + float(k) - 1.0f, y1, x2 + float(k) - 1.0f, y2, colour);
            // Where the stroke went, before later strokes cover it.
            const auto px = [&](float u) {
                return std::clamp<int64_t>(int64_t(std::floor(u * band.scaleX)), 0, size.w - 1);
            };
            const auto py = [&](float u) {
                return std::clamp<int64_t>(int64_t(std::floor(u * band.scaleY)), 0, size.h - 1);
            };
            for (int64_t row = py(std::min(y1, y2)); row <= py(std::max(y1, y2)); ++row)
                for (int64_t col = px(std::min(x1, x2)); col <= px(std::max(x1, x2) + float(kTo)); ++col) {
                    const size_t i = size_t(row) * size_t(size.w) + size_t(col);
                    ASSERT_EQ(band.buffer[i], lines.buffer[i])
                        << size.name << ", stroke " << n << " from " << x1 << "," << y1 << " to " << x2 << ","
                        << y2 << ", " << kTo << " lines, pixel " << col << "," << row;
                }
        }
        ASSERT_TRUE(band.buffer == lines.buffer) << size.name;
    }
}

// Lines of exact pixel extents around the longest that a band draws from a kept shape (63
// pixels on the longer axis), each direction, from the sky's corners and its middle: Bresenham's
// pixels, ends included.
TEST(SkyBands, LinesAroundTheLongestShapeMatchBresenham) {
    const struct {
        int dx, dy;
    } extents[] = {{0, 0},   {63, 0},   {64, 0},   {65, 0},   {0, 63},  {0, -64},  {63, 63}, {-63, -63},
                   {64, 63}, {63, -64}, {-62, 63}, {-63, 62}, {1, -63}, {-63, -1}, {64, 64}, {-65, 30}};
    SkySurface sky;
    SkyResize(sky, 800, 600); // a unit a pixel: the lines of a band are one pixel apart
    for (const auto& e : extents) {
        for (const auto& from :
             {std::pair{0, 0}, std::pair{799, 599}, std::pair{400, 300}, std::pair{0, 599}}) {
            // Away from the corner the line would leave the sky by.
            const int x1 = e.dx >= 0 ? std::min(from.first, 799 - e.dx - 2) : std::max(from.first, -e.dx);
            const int y1 = e.dy >= 0 ? std::min(from.second, 599 - e.dy) : std::max(from.second, -e.dy);
            SkyClear(sky);
            SkyBand(sky, float(x1) + 0.5f, float(y1) + 0.5f, float(x1 + e.dx) + 0.5f, float(y1 + e.dy) + 0.5f,
                    1, 3, 0xFFFFFF);
            PixelSet expected;
            for (int k = 0; k < 3; ++k)
                expected.merge(ReferenceLine(x1 + k, y1, x1 + e.dx + k, y1 + e.dy, 800, 600));
            ASSERT_EQ(Lit(sky), expected) << e.dx << " x " << e.dy << " from " << x1 << "," << y1;
        }
    }
}

TEST_F(SkySurfaceTest, TheSameStrokeInBlackErasesEveryPixelItDrew) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> coord(-200.0f, 1000.0f), width(0.0f, 12.0f);
    for (int size : {0, 1, 2}) {
        const int sizes[3][2] = {{400, 300}, {800, 600}, {1917, 1079}};
        SkyResize(sky, sizes[size][0], sizes[size][1]);
        for (int n = 0; n < 200; ++n) {
            float x1 = coord(gen), y1 = coord(gen), x2 = coord(gen), y2 = coord(gen), w = width(gen);
            SkyLine(sky, x1, y1, x2, y2, 0x00FF00);
            SkyBox(sky, x1, y1, x1 + w, y1 + w, 0x0000FF);
            SkyBox(sky, x1, y1, x1 + w, y1 + w, QBColor(0));
            SkyLine(sky, x1, y1, x2, y2, QBColor(0));
        }
        EXPECT_TRUE(Lit(sky).empty()) << sizes[size][0] << " x " << sizes[size][1];
    }
}

TEST_F(SkySurfaceTest, BoxIsAnOutlineWithItsInsideUntouched) {
    SkyBox(sky, 10, 10, 14, 14, 0xFFFFFF);
    PixelSet lit = Lit(sky);
    EXPECT_EQ(lit.size(), 16u);
    EXPECT_EQ(lit.count({12, 12}), 0u);
    EXPECT_EQ(lit.count({10, 10}), 1u);
    EXPECT_EQ(lit.count({14, 14}), 1u);
}

TEST_F(SkySurfaceTest, BrokenCoordinatesDrawNothingAndDoNotCrash) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][4] = {{nan, 0, 10, 10}, {0, 0, inf, 10},  {-inf, 5, 5, 5},
                              {0, nan, 0, 0},   {1e30f, 0, 0, 0}, {0, 0, 0, -3e38f}};
    for (const auto& c : cases) {
        SkyLine(sky, c[0], c[1], c[2], c[3], 0xFFFFFF);
        SkyBox(sky, c[0], c[1], c[2], c[3], 0xFFFFFF);
    }
    EXPECT_TRUE(Lit(sky).empty());
}

TEST_F(SkySurfaceTest, LongLinesThroughTheSkyAreClippedToTheSameMiddle) {
    // A line from far outside crosses the sky on the pixels the whole line would have lit.
    SkyLine(sky, -5e6f, -3e6f, 5e6f, 3e6f + 600, 0xFFFFFF);
    EXPECT_EQ(Lit(sky), ReferenceLine(-5000000, -3000000, 5000000, 3000600, 800, 600));
    EXPECT_FALSE(Lit(sky).empty());
}

TEST_F(SkySurfaceTest, ChangedAreaCoversEveryChangedPixelAndIsEmptyAfterClearing) {
    SkyClearDirty(sky);
    EXPECT_TRUE(SkyDirtyRect(sky).isEmpty());
    SkyLine(sky, 100, 200, 300, 150, 0xFFFFFF);
    SkyLine(sky, -50, 590, 20, 650, 0xFFFFFF);
    QRect dirty = SkyDirtyRect(sky);
    for (const auto& p : Lit(sky)) EXPECT_TRUE(dirty.contains(p.first, p.second));
    EXPECT_LE(dirty.width() * dirty.height(), 320 * 460);
    SkyClearDirty(sky);
    SkyLine(sky, 900, 10, 950, 20, 0xFFFFFF); // wholly outside: nothing changes
    EXPECT_TRUE(SkyDirtyRect(sky).isEmpty());
}

TEST_F(SkySurfaceTest, ChangedRegionHoldsOnlyTheTilesStrokesTouched) {
    SkyClearDirty(sky);
    EXPECT_TRUE(SkyDirtyRegion(sky).isEmpty());
    SkyLine(sky, 10, 10, 40, 20, 0xFFFFFF);     // top left
    SkyLine(sky, 700, 500, 799, 599, 0xFFFFFF); // bottom right, to the last pixel
    SkyBox(sky, 380, 5, 420, 9, 0xFFFFFF);      // top middle
    const QRegion region = SkyDirtyRegion(sky);
    for (const auto& p : Lit(sky)) EXPECT_TRUE(region.contains(QPoint(p.first, p.second)));
    EXPECT_TRUE(SkyDirtyRect(sky).contains(region.boundingRect()));
    qint64 area = 0;
    for (const QRect& r : region) area += qint64(r.width()) * r.height();
    // The strokes' own boxes, 31 and 41 pixels across over the rows 5 to 20 their row of tiles
    // shares, and 100 x 100: not their tiles of 32 pixels, nor the 790 x 595 box.
    EXPECT_LE(area, (31 + 41) * 16 + 100 * 100);

    SkyClearDirty(sky);
    EXPECT_TRUE(SkyDirtyRegion(sky).isEmpty());
    SkyLine(sky, 400, 300, 401, 300, 0xFFFFFF); // nothing of the strokes before is left in the record
    EXPECT_EQ(SkyDirtyRegion(sky), QRegion(QRect(400, 300, 2, 1)));

    SkyResize(sky, 333, 250); // all of it in one rectangle, the odd last row and column of tiles included
    EXPECT_EQ(SkyDirtyRegion(sky).rectCount(), 1);
    EXPECT_EQ(SkyDirtyRegion(sky).boundingRect(), QRect(0, 0, 333, 250));
}

// Fireworks played through the burst loop on skies of several sizes: after every tick, each pixel
// that differs from the tick before lies in the region the window repaints, which holds no more
// than the strokes' boxes would.
TEST(SkyChangedRegion, HoldsEveryPixelATickChanged) {
    for (const QSize size : {QSize(333, 250), QSize(800, 600), QSize(1921, 1081)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ResetProgramState();
        Fireworks[0] = HeaviestFirework();
        FireworkPlay play;
        StartFireworkReplay(0, size.width(), size.height(), 7, play);
        std::vector<uint32_t> before = Playback.Sky.buffer;
        SkyClearDirty(Playback.Sky);
        int ticks = 0;
        long missed = 0;
        while ((NextPhase(play) == PlayPhase::Shell || NextPhase(play) == PlayPhase::Burst) && ticks < 400) {
            StepFirework(play);
            ++ticks;
            const QRegion region = SkyDirtyRegion(Playback.Sky);
            EXPECT_TRUE(SkyDirtyRect(Playback.Sky).contains(region.boundingRect()) || region.isEmpty());
            for (int y = 0; y < Playback.Sky.height; ++y) {
                const size_t row = size_t(y) * size_t(Playback.Sky.width);
                if (!std::memcmp(&before[row], &Playback.Sky.buffer[row], size_t(Playback.Sky.width) * 4))
                    continue;
                for (int x = 0; x < Playback.Sky.width; ++x)
                    if (before[row + x] != Playback.Sky.buffer[row + x] && !region.contains(QPoint(x, y)))
                        ++missed;
            }
            before = Playback.Sky.buffer;
            SkyClearDirty(Playback.Sky);
        }
        EXPECT_GT(ticks, 100);
        EXPECT_EQ(missed, 0);
    }
    ResetProgramState();
}

// A clearing blackens and repaints only the tiles drawn on since the last one: the rest of the sky
// is black already, on the screen too.
TEST_F(SkySurfaceTest, ClearingRepaintsOnlyWhatWasDrawnOn) {
    SkyClearDirty(sky);
    SkyLine(sky, 10, 10, 40, 20, 0xFFFFFF);
    SkyClearDirty(sky); // painted meanwhile
    SkyLine(sky, 799, 599, 790, 599, 0x00FF00);
    SkyClearDirty(sky);
    SkyClear(sky);
    EXPECT_TRUE(Lit(sky).empty());
    // The boxes the two strokes drew on, not their tiles of 32 pixels.
    EXPECT_EQ(SkyDirtyRegion(sky), QRegion(QRect(10, 10, 31, 11)) + QRegion(QRect(790, 599, 10, 1)));
    SkyClearDirty(sky);
    SkyClear(sky); // nothing drawn since
    EXPECT_TRUE(SkyDirtyRegion(sky).isEmpty());
    EXPECT_TRUE(Lit(sky).empty());
}

TEST_F(SkySurfaceTest, ClearingBlackensAndRepaintsEveryPixelDrawnOn) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> unit(-100, 900);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 60; ++i) {
            const float x = unit(gen), y = unit(gen);
            if (i % 3 == 0)
                SkyBand(sky, x, y, x + unit(gen) / 20, y + unit(gen) / 20, 1, 1 + int(gen() % 10), 0xFFFFFF);
            else
                SkyLine(sky, x, y, unit(gen), unit(gen), gen() & 0xFFFFFF);
            if (i % 20 == 0) SkyClearDirty(sky); // painted meanwhile: what was drawn stays inked
        }
        const PixelSet lit = Lit(sky);
        ASSERT_FALSE(lit.empty());
        SkyClearDirty(sky);
        SkyClear(sky);
        EXPECT_TRUE(Lit(sky).empty());
        const QRegion region = SkyDirtyRegion(sky);
        for (const auto& p : lit) EXPECT_TRUE(region.contains(QPoint(p.first, p.second)));
        SkyClearDirty(sky);
    }
}

TEST_F(SkySurfaceTest, QtViewSharesThePixelsAndPaintingOnItLeavesTheSkyAlone) {
    QImage view = SkyImage(sky);
    ASSERT_EQ(view.size(), QSize(800, 600));
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar*>(sky.buffer.data())); // no copy
    SkyLine(sky, 0, 0, 799, 599, 0xFFFFFF);
    EXPECT_EQ(view.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(view.pixel(799, 599), 0xFFFFFFFFu);
    {
        QPainter painter(&view);
        painter.fillRect(0, 0, 10, 10, Qt::red);
    }
    EXPECT_EQ(sky.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(view.pixel(0, 0), qRgb(255, 0, 0));
}

// The window copies the changed rectangles straight into its own image; the result must be what the
// painter draws, in every target format it takes, wherever the sky sits in the target.
TEST_F(SkySurfaceTest, CopiedRegionMatchesThePainterAndStaysInsideBothImages) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> unit(-50, 850);
    for (int i = 0; i < 40; ++i) SkyLine(sky, unit(gen), unit(gen), unit(gen), unit(gen), gen() & 0xFFFFFF);
    const QImage view = SkyImage(sky);
    const QRegion region = QRegion(0, 0, 64, 32) + QRegion(300, 200, 96, 64) + QRegion(736, 560, 64, 40);
    const struct {
        const char* name;
        QImage::Format format;
        QSize size;
        QPoint offset;
    } cases[] = {
        {"window image with a border", QImage::Format_RGB32, {806, 620}, {2, 18}},
        {"premultiplied, sky sticking out right and below",
         QImage::Format_ARGB32_Premultiplied,
         {770, 590},
         {1, 1}},
        {"plain ARGB, sky starting left of and above it", QImage::Format_ARGB32, {800, 600}, {-20, -10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage copied(c.size, c.format), painted(c.size, c.format);
        copied.fill(Qt::blue);
        painted.fill(Qt::blue);
        ASSERT_TRUE(CanCopySkyInto(copied));
        CopySkyRegion(view, region, copied, c.offset);
        {
            QPainter p(&painted);
            p.translate(c.offset);
            for (const QRect& r : region) p.drawImage(r.topLeft(), view, r);
        }
        EXPECT_EQ(copied, painted);
    }
    QImage scaled(1600, 1200, QImage::Format_RGB32);
    scaled.setDevicePixelRatio(2);
    EXPECT_FALSE(CanCopySkyInto(scaled));
    EXPECT_FALSE(CanCopySkyInto(QImage(800, 600, QImage::Format_RGB16)));
}

// The large-page hint moves no pixel, whatever buffer it is given: none, smaller than a large page,
// or one that starts and ends off the 2 MB boundaries (the hint covers only what lies between).
TEST(LargePages, TheHintKeepsEveryPixel) {
    AdviseLargePages(nullptr, 0);
    AdviseLargePages(nullptr, size_t(8) << 20);
    for (const size_t pixels : {size_t(1), size_t(400 * 300), size_t(1918 * 1059), size_t(3840 * 2160 + 7)}) {
        SCOPED_TRACE(pixels);
        std::vector<uint32_t> buffer(pixels);
        for (size_t i = 0; i < pixels; ++i) buffer[i] = uint32_t(i * 2654435761u);
        const std::vector<uint32_t> before = buffer;
        AdviseLargePages(buffer.data() + 1, (pixels - 1) * sizeof(uint32_t));
        AdviseLargePages(buffer.data(), pixels * sizeof(uint32_t));
        EXPECT_TRUE(buffer == before);
    }
}

TEST(SkySurfaceSize, TooLargeToAllocateDrawsNothingAndComesBack) {
    SkySurface sky;
    SkyResize(sky, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    EXPECT_EQ(sky.pixels, nullptr);
    SkyLine(sky, 0, 0, 799, 599, 0xFFFFFF);
    EXPECT_TRUE(SkyImage(sky).isNull());
    SkyResize(sky, 40, 30);
    SkyLine(sky, 0, 0, 799, 599, 0xFFFFFF);
    EXPECT_EQ(Lit(sky).size(), 40u);
}

TEST(Palette, HoldsTheClassicSixteenColours) {
    const struct {
        int index;
        uint32_t rgb;
    } cases[] = {{0, 0x000000},  {6, 0x808000},  {9, 0x0000FF},  {10, 0x00FF00}, {11, 0x00FFFF},
                 {12, 0xFF0000}, {13, 0xFF00FF}, {14, 0xFFFF00}, {15, 0xFFFFFF}};
    for (const auto& c : cases) EXPECT_EQ(QBColor(c.index), c.rgb) << c.index;
}

} // namespace
