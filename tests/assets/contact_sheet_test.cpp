// Draws the first thirty designs of the standard show, one frame each at a third of its burst,
// into a contact sheet kept in the build tree (contact sheet for reviewing the designs by eye),
// and checks that every design really puts light on the sky.
#include "engine/globals.h"
#include "engine/random.h"
#include "store/show_file.h"
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Strokes as the night sky draws them, on an 800 x 600 image (one unit, one pixel).
void Plot(QImage& img, int x0, int y0, int x1, int y1, QRgb c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1,
        err = dx + dy;
    for (int n = 0; n < 4000; ++n) {
        if (x0 >= 0 && x0 < img.width() && y0 >= 0 && y0 < img.height())
            reinterpret_cast<QRgb*>(img.scanLine(y0))[x0] = c;
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

bool Drawable(float v) {
    return std::isfinite(v) && std::fabs(v) < 1e5f;
}

void DrawSpark(QImage& img, const Spark& s, float x0, float y0, QRgb c) {
    if (!Drawable(s.X) || !Drawable(s.Y) || !Drawable(x0) || !Drawable(y0)) return;
    const float w = s.Width;
    if (EraserTurn <= 2) {
        int ax = int(std::lround(s.X)), ay = int(std::lround(s.Y));
        int bx = int(std::lround(s.X + w)), by = int(std::lround(s.Y + w));
        Plot(img, ax, ay, bx, ay, c), Plot(img, bx, ay, bx, by, c), Plot(img, bx, by, ax, by, c),
            Plot(img, ax, by, ax, ay, c);
        return;
    }
    for (int k = 1; k <= w + 0.5f; ++k)
        Plot(img, int(std::lround(x0 + k - 1)), int(std::lround(y0)), int(std::lround(s.X + k - 1)),
             int(std::lround(s.Y)), c);
}

int Channel(float v) {
    return int(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
}

QRgb SparkColour(const Spark& s, int i) {
    float f;
    switch (int(std::floor(s.ColorEffect))) {
    case 0:
        f = 1.1f * float(Turn) / float(LifeTurns);
        break;
    case 1:
        f = 1.1f * (1 - float(Turn) / float(LifeTurns));
        break;
    case 2:
        f = 1.1f;
        break;
    case 3:
        f = 0.1f + Rnd();
        break;
    case 4: {
        int p = ColorPhase + i;
        return qRgb(Channel(127 * (1 + std::cos(float(p)))), (p % 11) * 25,
                    Channel(127 * (1 + std::sin(float(p)))));
    }
    default: {
        float r = Rnd(), g = Rnd(), b = Rnd();
        return qRgb(Channel(r * 255), Channel(g * 255), Channel(b * 255));
    }
    }
    if (f < 0) return qRgb(0, 0, 0);
    return qRgb(Channel(f * BaseR), Channel(f * BaseG), Channel(f * BaseB));
}

// Plays Fireworks[n] up to `frameTurn` (or its end) and leaves the sky in `img`.
void PlayUntil(QImage& img, int frameTurn) {
    img.fill(Qt::black);
    while (Turn < frameTurn) {
        ++Turn;
        if (Turn == ForceOutTurn) return;
        for (int i = 0; i <= SparkMax[LiveSet]; ++i) {
            Spark& s = Sparks[LiveSet][i];
            if (!SparkAlive(s)) continue;
            const float x0 = s.X, y0 = s.Y;
            StepSpark(LiveSet, i);
            DrawSpark(img, s, x0, y0, SparkColour(s, i));
        }
        if (Turn == EraserTurn) CopySparkSet(SnapshotSet, EraserSet);
        for (int i = 0; i <= SparkMax[EraserSet]; ++i) {
            Spark& s = Sparks[EraserSet][i];
            if (!SparkAlive(s)) continue;
            const float x0 = s.X, y0 = s.Y;
            StepSpark(EraserSet, i);
            DrawSpark(img, s, x0, y0, qRgb(0, 0, 0));
        }
    }
}

TEST(StandardShowDesigns, EachPutsLightOnTheSkyAndTheContactSheetIsWritten) {
    ResetGlobals();
    SeedRandom(2024);
    ASSERT_TRUE(ReadShowFile(std::string(VELMORA_SHARE_DIR) + "/Zandrel.tov").ok());
    constexpr int Columns = 6, Designs = 30, W = 266, H = 200;
    QImage sheet(Columns * W, (Designs / Columns) * H, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter painter(&sheet);
    QImage sky(800, 600, QImage::Format_RGB32);
    PlayMode = 3;
    for (int n = 0; n < Designs; ++n) {
        CurrentNo = int16_t(n);
        LaunchFirework();
        PlayUntil(sky, std::max(3, LifeTurns / 3));
        long lit = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                lit += (reinterpret_cast<const QRgb*>(sky.constScanLine(y))[x] & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 150) << "firework " << n << " is hardly visible";
        painter.drawImage(QRect((n % Columns) * W + 1, (n / Columns) * H + 1, W - 2, H - 2), sky);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(VELMORA_CONTACT_SHEET));
}

} // namespace
