// The sky surface wrapped for Qt, and the block and stretched copies of images.
#include "platform/sky_image.h"

#include <QPainter>

QImage SkyImage(const SkySurface& sky) {
    if (sky.buffer.empty()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(sky.buffer.data()), sky.width, sky.height,
                  qsizetype(sky.width) * 4, QImage::Format_RGB32);
}

QRect SkyDirtyRect(const SkySurface& sky) {
    if (SkyDirtyEmpty(sky)) return QRect();
    return QRect(QPoint(sky.dirtyLeft, sky.dirtyTop), QPoint(sky.dirtyRight, sky.dirtyBottom));
}

void BlockCopy(QImage& target, const QImage& source, int sx, int sy, int w, int h) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), source, QRect(sx, sy, w, h));
}

void StretchCopy(QImage& target, const QRect& targetRect, const QImage& source, const QRect& sourceRect) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(targetRect, source, sourceRect);
}
