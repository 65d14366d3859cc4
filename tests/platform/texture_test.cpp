// The background texture: 100 x 85, the grey-beige field and two grey bands from top to bottom.
#include "platform/texture.h"

#include <gtest/gtest.h>

namespace {

TEST(BackgroundTexture, IsAFieldCrossedTopToBottomByTwoEdgedBands) {
    const QImage& t = BackgroundTexture();
    ASSERT_EQ(t.size(), QSize(100, 85));
    const QRgb field = qRgb(168, 152, 144), band = qRgb(160, 160, 164), edge = qRgb(156, 156, 156);
    for (int y = 0; y < t.height(); ++y) {
        int bands = 0;
        for (int x = 1; x < t.width(); ++x) {
            QRgb c = t.pixel(x, y);
            ASSERT_TRUE(c == field || c == band || c == edge) << x << "," << y;
            if (c == band && t.pixel(x - 1, y) != band) ++bands;
        }
        EXPECT_EQ(bands, 2) << "row " << y;
    }
    // The bands wave: their left edges do not stay in one column.
    auto leftEdge = [&](int y) {
        for (int x = 0; x < t.width(); ++x)
            if (t.pixel(x, y) == band) return x;
        return -1;
    };
    EXPECT_NE(leftEdge(0), leftEdge(21));
}

} // namespace
