// Draws the first thirty designs of the standard show, one frame each at a third of its burst,
// into a contact sheet kept in the build tree (contact sheet for reviewing the designs by eye),
// and checks that every design really puts light on the sky.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_surface.h"
#include "core/sky_ticks.h"
#include "engine/globals.h"
#include "store/show_file.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Fireworks[n] played through the playback loop on a sky of one unit a pixel, up to a third of
// its burst (or its end); the sky as it is then.
QImage FrameAtAThird(int n, uint32_t seed) {
    FireworkPlay play;
    StartFireworkReplay(n, SkyUnitsX, SkyUnitsY, seed, play);
    const int frameTurn = std::max(3, LifeTurns / 3);
    for (PlayPhase p = NextPhase(play);
         (p == PlayPhase::Shell || p == PlayPhase::Burst) && play.burstTurns < frameTurn; p = NextPhase(play))
        StepFirework(play);
    EXPECT_TRUE(Playback.Sky.pixels) << "firework " << n;
    if (!Playback.Sky.pixels) return QImage();
    return QImage(reinterpret_cast<const uchar*>(Playback.Sky.pixels), Playback.Sky.width,
                  Playback.Sky.height, Playback.Sky.width * 4, QImage::Format_RGB32)
        .copy();
}

TEST(StandardShowDesigns, EachPutsLightOnTheSkyAndTheContactSheetIsWritten) {
    ResetProgramState();
    ASSERT_TRUE(ReadShowFile(std::string(VELMORA_SHARE_DIR) + "/Zandrel.tov").ok());
    constexpr int Columns = 6, Designs = 30, W = 266, H = 200;
    QImage sheet(Columns * W, (Designs / Columns) * H, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter painter(&sheet);
    for (int n = 0; n < Designs; ++n) {
        const QImage sky = FrameAtAThird(n, 2024 + uint32_t(n));
        long lit = 0;
        for (int y = 0; y < sky.height(); ++y)
            for (int x = 0; x < sky.width(); ++x)
                lit += (reinterpret_cast<const QRgb*>(sky.constScanLine(y))[x] & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 150) << "firework " << n << " is hardly visible";
        painter.drawImage(QRect((n % Columns) * W + 1, (n / Columns) * H + 1, W - 2, H - 2), sky);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(VELMORA_CONTACT_SHEET));
}

} // namespace
