// The sky surface wrapped for Qt, and the region of it that changed.
#include "platform/sky_image.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#if !defined(MADV_COLLAPSE)
#define MADV_COLLAPSE 25 // Linux 6.1; older C libraries do not name it yet
#endif
#endif

QImage SkyImage(const SkySurface& sky) {
    if (sky.buffer.empty()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(sky.buffer.data()), sky.width, sky.height,
                  qsizetype(sky.width) * 4, QImage::Format_RGB32);
}

QRect SkyDirtyRect(const SkySurface& sky) {
    if (SkyDirtyEmpty(sky)) return QRect();
    return QRect(QPoint(sky.dirtyLeft, sky.dirtyTop), QPoint(sky.dirtyRight, sky.dirtyBottom));
}

QRegion SkyDirtyRegion(const SkySurface& sky) {
    const QRect box = SkyDirtyRect(sky);
    if (box.isEmpty() || sky.dirtyTiles.empty() || sky.dirtyBoxes.size() != sky.dirtyTiles.size())
        return QRegion(box);
    // One rectangle per run of changed tiles in a row of tiles, from the first tile's changed left
    // edge to the last one's right edge, over the rows the row's changed tiles touched; a row with
    // the same runs as the one above extends those: bands sorted by y, then x, that neither overlap
    // nor touch sideways, which is the form QRegion::setRects takes as it is.
    // Each rectangle costs the window a copy and a request to the display of its own, worth about
    // this many pixels: two runs of a row closer than that are one rectangle, and a few rectangles
    // that save little are repainted as their bounding box.
    constexpr qint64 PixelsPerRectangle = 2500;
    QVarLengthArray<QRect, 256> rects;
    qsizetype bandStart = 0; // first rectangle of the band above
    const int firstTx = box.left() >> SkyDirtyTileShift, lastTx = box.right() >> SkyDirtyTileShift;
    for (int ty = box.top() >> SkyDirtyTileShift; ty <= box.bottom() >> SkyDirtyTileShift; ++ty) {
        const size_t rowStart = size_t(ty) * size_t(sky.tilesAcross);
        const uint8_t* row = sky.dirtyTiles.data() + rowStart;
        const uint32_t* boxes = sky.dirtyBoxes.data() + rowStart;
        const int tileTop = ty << SkyDirtyTileShift;
        int top = SkyDirtyTile, bottom = -1; // within the tile row
        for (int tx = firstTx; tx <= lastTx; ++tx)
            if (row[tx] & SkyTileDirty) {
                top = std::min(top, SkyTileBoxTop(boxes[tx]));
                bottom = std::max(bottom, SkyTileBoxBottom(boxes[tx]));
            }
        if (bottom < 0) continue;
        top = std::max(tileTop + top, box.top());
        bottom = std::min(tileTop + bottom, box.bottom());
        const qsizetype start = rects.size();
        for (int tx = firstTx; tx <= lastTx; ++tx) {
            if (!(row[tx] & SkyTileDirty)) continue;
            const int first = tx;
            while (tx < lastTx && (row[tx + 1] & SkyTileDirty)) ++tx;
            const int left =
                std::max((first << SkyDirtyTileShift) + SkyTileBoxLeft(boxes[first]), box.left());
            const int right = std::min((tx << SkyDirtyTileShift) + SkyTileBoxRight(boxes[tx]), box.right());
            if (rects.size() > start &&
                qint64(left - rects.back().right() - 1) * (bottom - top + 1) < PixelsPerRectangle)
                rects.back().setRight(right);
            else
                rects.append(QRect(QPoint(left, top), QPoint(right, bottom)));
        }
        const qsizetype count = rects.size() - start;
        bool same = start > 0 && count == start - bandStart && rects[bandStart].bottom() + 1 == top;
        for (qsizetype i = 0; same && i < count; ++i)
            same = rects[bandStart + i].left() == rects[start + i].left() &&
                   rects[bandStart + i].right() == rects[start + i].right();
        if (same) {
            for (qsizetype i = 0; i < count; ++i) rects[bandStart + i].setBottom(bottom);
            rects.resize(start);
        } else {
            bandStart = start;
        }
    }
    qint64 area = 0;
    for (const QRect& r : rects) area += qint64(r.width()) * r.height();
    if (rects.size() <= 1 ||
        area + PixelsPerRectangle * (rects.size() - 1) >= qint64(box.width()) * box.height())
        return rects.size() == 1 ? QRegion(rects[0]) : QRegion(box);
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

bool CanCopySkyInto(const QImage& target) {
    const QImage::Format f = target.format();
    return !target.isNull() && target.devicePixelRatio() == 1 &&
           (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied ||
            f == QImage::Format_ARGB32);
}

QImage* SkyCopyTarget(QPaintDevice* device) {
    if (!device || device->devType() != QInternal::Image) return nullptr;
    QImage* image = static_cast<QImage*>(device);
    return CanCopySkyInto(*image) ? image : nullptr;
}

void CopySkyRegion(const QImage& sky, const QRegion& region, QImage& target, QPoint offset) {
    const QRect inside = sky.rect() & target.rect().translated(-offset);
    if (inside.isEmpty()) return;
    uchar* bits = target.bits(); // the target's own pixels; no painter holds them now
    const qsizetype stride = target.bytesPerLine();
    for (const QRect& area : region) {
        const QRect r = area & inside;
        if (r.isEmpty()) continue;
        const size_t rowBytes = size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(bits + qsizetype(y + offset.y()) * stride + qsizetype(r.left() + offset.x()) * 4,
                        sky.constScanLine(y) + qsizetype(r.left()) * 4, rowBytes);
    }
}

void AdviseLargePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t Large = uintptr_t(2) << 20; // only whole, aligned 2 MB stretches qualify
    const uintptr_t from = (uintptr_t(data) + Large - 1) & ~(Large - 1);
    const uintptr_t to = (uintptr_t(data) + bytes) & ~(Large - 1);
    if (!data || to <= from) return;
    void* start = reinterpret_cast<void*>(from);
    if (madvise(start, to - from, MADV_HUGEPAGE) != 0) return; // none here: the pages stay as they are
    // The pixels are already in place; without this the kernel would gather them only later, by and
    // by. A kernel that does not know it refuses, which changes nothing.
    (void)madvise(start, to - from, MADV_COLLAPSE);
#else
    (void)data, (void)bytes;
#endif
}
