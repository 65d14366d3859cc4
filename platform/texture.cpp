// The background texture, drawn by code: a grey-beige field crossed from top to bottom by two
// soft wavy grey bands. One period of each wave spans the picture's height, so it tiles.
#include "platform/texture.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

QImage DrawTexture() {
    constexpr int W = 100, H = 85;
    const QRgb field = qRgb(168, 152, 144), band = qRgb(160, 160, 164), edge = qRgb(156, 156, 156);
    struct Band {
        double centre, amplitude, halfWidth, phase;
    };
    const Band bands[2] = {{28, 6, 7, 0.0}, {71, 5, 5.5, 2.1}};
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < W; ++x) {
            QRgb c = field;
            for (const Band& b : bands) {
                double cx = b.centre + b.amplitude * std::sin(2 * M_PI * y / H + b.phase);
                double d = std::fabs(x + 0.5 - cx);
                if (d <= b.halfWidth)
                    c = band;
                else if (d <= b.halfWidth + 2)
                    c = edge;
            }
            row[x] = c;
        }
    }
    return image;
}

} // namespace

const QImage& BackgroundTexture() {
    static const QImage image = DrawTexture();
    return image;
}

void PaintTextureStretched(QWidget* widget) {
    QPainter painter(widget);
    painter.drawImage(widget->rect(), BackgroundTexture());
}
