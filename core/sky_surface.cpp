// The sky surface: unit-to-pixel mapping, the clipped line routine and the changed-area record.
// Standard C++ only: the desktop, the renderer, the fuzzer and the web page share this code.
#include "core/sky_surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

inline uint32_t GrownBox(uint32_t was, int l, int t, int r, int b) {
    return SkyTileBox(std::min(l, SkyTileBoxLeft(was)), std::min(t, SkyTileBoxTop(was)),
                      std::max(r, SkyTileBoxRight(was)), std::max(b, SkyTileBoxBottom(was)));
}

// Records the rectangle as changed and, for a stroke (`inked`), as drawn on.
inline void MarkDirty(SkySurface& sky, int left, int top, int right, int bottom, bool inked = true) {
    if (sky.dirtyRight < sky.dirtyLeft) {
        sky.dirtyLeft = left, sky.dirtyTop = top, sky.dirtyRight = right, sky.dirtyBottom = bottom;
    } else {
        sky.dirtyLeft = std::min(sky.dirtyLeft, left);
        sky.dirtyTop = std::min(sky.dirtyTop, top);
        sky.dirtyRight = std::max(sky.dirtyRight, right);
        sky.dirtyBottom = std::max(sky.dirtyBottom, bottom);
    }
    const int tx1 = left >> SkyDirtyTileShift, tx2 = right >> SkyDirtyTileShift;
    const size_t firstTile = size_t(top >> SkyDirtyTileShift) * size_t(sky.tilesAcross);
    uint8_t* row = sky.dirtyTiles.data() + firstTile;
    uint32_t* boxes = sky.dirtyBoxes.data() + firstTile;
    uint32_t* inks = sky.inkedBoxes.data() + firstTile;
    constexpr int Last = SkyDirtyTile - 1;
    // A stroke's rectangle is a tile or two across; each tile's box grows to hold its part.
    for (int ty = top >> SkyDirtyTileShift, end = bottom >> SkyDirtyTileShift; ty <= end; ++ty) {
        const int tileTop = ty << SkyDirtyTileShift;
        const int t = std::max(top - tileTop, 0), b = std::min(bottom - tileTop, Last);
        for (int tx = tx1; tx <= tx2; ++tx) {
            const int tileLeft = tx << SkyDirtyTileShift;
            const int l = std::max(left - tileLeft, 0), r = std::min(right - tileLeft, Last);
            boxes[tx] = row[tx] & SkyTileDirty ? GrownBox(boxes[tx], l, t, r, b) : SkyTileBox(l, t, r, b);
            if (inked)
                inks[tx] = row[tx] & SkyTileInked ? GrownBox(inks[tx], l, t, r, b) : SkyTileBox(l, t, r, b);
            row[tx] = uint8_t(SkyTileDirty | (inked ? SkyTileInked : row[tx] & SkyTileInked));
        }
        row += sky.tilesAcross;
        boxes += sky.tilesAcross;
        inks += sky.tilesAcross;
    }
}

// The whole sky black and dirty, nothing inked.
void ClearAll(SkySurface& sky) {
    SkyBeginDraw(sky);
    if (!sky.pixels) return;
    std::fill(sky.buffer.begin(), sky.buffer.end(), 0xFF000000u);
    std::fill(sky.dirtyTiles.begin(), sky.dirtyTiles.end(), SkyTileDirty);
    std::fill(sky.dirtyBoxes.begin(), sky.dirtyBoxes.end(), SkyWholeTile);
    sky.dirtyLeft = 0, sky.dirtyTop = 0, sky.dirtyRight = sky.width - 1, sky.dirtyBottom = sky.height - 1;
}

// 2^38 / (2 max(dMajor, 1)), rounded up, for the lines InsideLine walks pixel by pixel.
constexpr int MaxTabledMajor = 2048;
struct ReciprocalTable {
    uint64_t of[MaxTabledMajor + 1];
    constexpr ReciprocalTable() : of() {
        for (int d = 0; d <= MaxTabledMajor; ++d) {
            const uint64_t divisor = 2 * uint64_t(d > 1 ? d : 1);
            of[d] = ((uint64_t(1) << 38) + divisor - 1) / divisor;
        }
    }
};
constexpr ReciprocalTable Reciprocals;

// Bresenham from (x1, y1) to (x2, y2), ends included, for a line wholly inside the image: the
// general routine below with nothing clipped, in plain integers. It leaves the changed-area
// record to the caller, which marks a whole band at once.
inline void InsideLine(SkySurface& sky, int x1, int y1, int x2, int y2, uint32_t argb) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int stride = sky.width;
    const int xStep = x2 >= x1 ? 1 : -1, yStep = y2 >= y1 ? stride : -stride;
    const bool xMajor = dx >= dy;
    const int dMaj = xMajor ? dx : dy, twoMin = 2 * (xMajor ? dy : dx);
    const int majStride = xMajor ? xStep : yStep, minStride = xMajor ? yStep : xStep;
    const int twoMaj = 2 * std::max(dMaj, 1);
    int rem = std::max(dMaj, 1);
    uint32_t* p = sky.pixels + size_t(y1) * size_t(stride) + size_t(x1);
    if (dMaj <= MaxTabledMajor) {
        // Each pixel on its own: its minor offset floor((twoMin k + rem) / twoMaj) by a multiply
        // with the divisor's reciprocal, rounded up, which is exact here: the numerator stays
        // below 2^24 and the rounding error of the reciprocal below twoMaj <= 2^12, their
        // product below 2^38. No pixel waits for the one before or for a guessed branch.
        const uint64_t inverse = Reciprocals.of[dMaj];
        uint64_t numerator = uint64_t(rem); // twoMin k + rem
        if (xMajor) {                       // the minor offset picks the row
            for (int k = 0; k <= dMaj; ++k, p += majStride, numerator += uint64_t(twoMin))
                p[ptrdiff_t(int((numerator * inverse) >> 38)) * minStride] = argb;
        } else if (minStride > 0) { // the column, to the right or to the left
            for (int k = 0; k <= dMaj; ++k, p += majStride, numerator += uint64_t(twoMin))
                p[ptrdiff_t((numerator * inverse) >> 38)] = argb;
        } else {
            for (int k = 0; k <= dMaj; ++k, p += majStride, numerator += uint64_t(twoMin))
                p[-ptrdiff_t((numerator * inverse) >> 38)] = argb;
        }
        return;
    }
    for (int k = 0; k <= dMaj; ++k) {
        *p = argb;
        p += majStride;
        rem += twoMin;
        if (rem >= twoMaj) {
            rem -= twoMaj;
            p += minStride;
        }
    }
}

// A short line's pixels as offsets from its first one, as InsideLine places them. The lines of
// a band span the same rows, so those with the same horizontal extent have the very same pixels
// relative to their start: a band works each shape out once and then only stores. The offsets go
// on to a multiple of four with the last pixel again, so that a line is drawn four at a time.
constexpr int MaxShapeMajor = 63;
struct LineShape {
    int count; // pixels
    ptrdiff_t offset[MaxShapeMajor + 4];
};

// The shape of the line from (0, 0) to (dx, dy) on rows of `stride` pixels, |dx|, |dy| <= MaxShapeMajor.
void MakeShape(LineShape& shape, int dx, int dy, ptrdiff_t stride) {
    const int adx = std::abs(dx), ady = std::abs(dy);
    const ptrdiff_t xStep = dx >= 0 ? 1 : -1, yStep = dy >= 0 ? stride : -stride;
    const bool xMajor = adx >= ady;
    const int dMaj = xMajor ? adx : ady, twoMin = 2 * (xMajor ? ady : adx);
    const ptrdiff_t majStride = xMajor ? xStep : yStep, minStride = xMajor ? yStep : xStep;
    const uint64_t inverse = Reciprocals.of[dMaj];
    uint64_t numerator = uint64_t(std::max(dMaj, 1));
    if (xMajor) {
        for (int k = 0; k <= dMaj; ++k, numerator += uint64_t(twoMin))
            shape.offset[k] = ptrdiff_t(k) * majStride + ptrdiff_t((numerator * inverse) >> 38) * minStride;
    } else if (minStride > 0) { // a row a step, the column to the right or to the left
        for (int k = 0; k <= dMaj; ++k, numerator += uint64_t(twoMin))
            shape.offset[k] = ptrdiff_t(k) * majStride + ptrdiff_t((numerator * inverse) >> 38);
    } else {
        for (int k = 0; k <= dMaj; ++k, numerator += uint64_t(twoMin))
            shape.offset[k] = ptrdiff_t(k) * majStride - ptrdiff_t((numerator * inverse) >> 38);
    }
    shape.offset[dMaj + 1] = shape.offset[dMaj + 2] = shape.offset[dMaj + 3] = shape.offset[dMaj];
    shape.count = dMaj + 1;
}

// The shapes of the steep lines from (0, 0) to (dx, dy) and to (dx + 1, dy), |dx| and |dx + 1| both
// below |dy| <= MaxShapeMajor, as MakeShape works them out, in one walk down their rows: the two
// extents of a band's lines on most skies.
void MakeSteepShapes(LineShape& shape, LineShape& next, int dx, int dy, ptrdiff_t stride) {
    const int dMaj = std::abs(dy);
    const ptrdiff_t yStep = dy >= 0 ? stride : -stride;
    const uint64_t inverse = Reciprocals.of[dMaj];
    const uint64_t twoMin = uint64_t(2 * std::abs(dx)), nextTwoMin = uint64_t(2 * std::abs(dx + 1));
    // The column to the right, or negated (x ^ -1) + 1 to the left.
    const ptrdiff_t flip = dx >= 0 ? 0 : -1, nextFlip = dx + 1 >= 0 ? 0 : -1;
    uint64_t numerator = uint64_t(std::max(dMaj, 1)), nextNumerator = numerator;
    for (int k = 0; k <= dMaj; ++k, numerator += twoMin, nextNumerator += nextTwoMin) {
        const ptrdiff_t row = ptrdiff_t(k) * yStep;
        shape.offset[k] = row + ((ptrdiff_t((numerator * inverse) >> 38) ^ flip) - flip);
        next.offset[k] = row + ((ptrdiff_t((nextNumerator * inverse) >> 38) ^ nextFlip) - nextFlip);
    }
    for (LineShape* s : {&shape, &next}) {
        s->offset[dMaj + 1] = s->offset[dMaj + 2] = s->offset[dMaj + 3] = s->offset[dMaj];
        s->count = dMaj + 1;
    }
}

inline int64_t CeilDiv(int64_t a, int64_t b) { // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Bresenham from (x1, y1) to (x2, y2), ends included. Pixel k along the major axis sits at minor
// offset floor((2 k |dMinor| + |dMajor|) / (2 |dMajor|)), so a clipped line starts exactly where
// the whole line would have been, and only the steps inside the image on both axes are walked:
// a line costs at most the image's longer side, however long it is.
void PixelLine(SkySurface& sky, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t argb) {
    const int64_t w = sky.width, h = sky.height;
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= w || std::max(y1, y2) < 0 || std::min(y1, y2) >= h)
        return;
    if (std::min(x1, x2) >= 0 && std::max(x1, x2) < w && std::min(y1, y2) >= 0 && std::max(y1, y2) < h) {
        InsideLine(sky, int(x1), int(y1), int(x2), int(y2), argb);
        MarkDirty(sky, int(std::min(x1, x2)), int(std::min(y1, y2)), int(std::max(x1, x2)),
                  int(std::max(y1, y2)));
        return;
    }

    const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    int64_t maj1 = xMajor ? x1 : y1, maj2 = xMajor ? x2 : y2;
    int64_t min1 = xMajor ? y1 : x1, min2 = xMajor ? y2 : x2;
    const int64_t majSize = xMajor ? w : h, minSize = xMajor ? h : w;
    const int64_t majStep = maj2 >= maj1 ? 1 : -1, minStep = min2 >= min1 ? 1 : -1;
    const int64_t dMaj = std::llabs(maj2 - maj1), dMin = std::llabs(min2 - min1);
    const int64_t d = std::max<int64_t>(dMaj, 1);

    // Steps k = 0..dMaj; keep those whose major coordinate lies inside the image.
    int64_t kLo, kHi;
    if (majStep > 0)
        kLo = std::max<int64_t>(0, -maj1), kHi = std::min(dMaj, majSize - 1 - maj1);
    else
        kLo = std::max<int64_t>(0, maj1 - (majSize - 1)), kHi = std::min(dMaj, maj1);
    // ... and whose minor coordinate does too: the minor offset m(k) within [mLo, mHi], where
    // m(k) >= t exactly when k >= (2 d t - d) / (2 dMin), rounded up.
    const int64_t mLo = minStep > 0 ? -min1 : min1 - (minSize - 1);
    const int64_t mHi = minStep > 0 ? minSize - 1 - min1 : min1;
    if (dMin == 0) {
        if (mLo > 0 || mHi < 0) return;
    } else {
        kLo = std::max(kLo, CeilDiv(2 * d * mLo - d, 2 * dMin));
        kHi = std::min(kHi, CeilDiv(2 * d * (mHi + 1) - d, 2 * dMin) - 1);
    }
    if (kLo > kHi) return;

    const int64_t twoMaj = 2 * d, twoMin = 2 * dMin;
    const int64_t num = twoMin * kLo + d;
    int64_t m = num / twoMaj, rem = num % twoMaj;
    int64_t major = maj1 + majStep * kLo;
    int64_t minor = min1 + minStep * m;

    const int64_t stride = sky.width;
    const int64_t majStride = xMajor ? majStep : majStep * stride;
    const int64_t minStride = xMajor ? minStep * stride : minStep;
    uint32_t* p = sky.pixels + (xMajor ? minor * stride + major : major * stride + minor);

    const int64_t minorFirst = minor;
    for (int64_t k = kLo; k <= kHi; ++k) {
        *p = argb;
        p += majStride;
        rem += twoMin;
        if (rem >= twoMaj) {
            rem -= twoMaj;
            p += minStride;
        }
    }
    const int64_t minorLast = min1 + minStep * ((twoMin * kHi + d) / twoMaj);
    int64_t majA = maj1 + majStep * kLo, majB = maj1 + majStep * kHi;
    int64_t lo = std::min(minorFirst, minorLast), hi = std::max(minorFirst, minorLast);
    int64_t majLo = std::min(majA, majB), majHi = std::max(majA, majB);
    if (xMajor)
        MarkDirty(sky, int(majLo), int(lo), int(majHi), int(hi));
    else
        MarkDirty(sky, int(lo), int(majLo), int(hi), int(majHi));
}

// Two points in units to pixel indices, false when any coordinate is one SkyToPixel refuses.
bool CornersToPixels(const SkySurface& sky, float x1, float y1, float x2, float y2, int64_t& px1,
                     int64_t& py1, int64_t& px2, int64_t& py2) {
    return SkyToPixel(x1, sky.scaleX, px1) && SkyToPixel(y1, sky.scaleY, py1) &&
           SkyToPixel(x2, sky.scaleX, px2) && SkyToPixel(y2, sky.scaleY, py2);
}

} // namespace

uint32_t QBColor(int index) {
    static const uint32_t palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                         0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return palette[index & 15];
}

void SkyResize(SkySurface& sky, int widthPixels, int heightPixels) {
    widthPixels = std::max(widthPixels, 1);
    heightPixels = std::max(heightPixels, 1);
    const size_t count = size_t(widthPixels) * size_t(heightPixels);
    const int across = int((int64_t(widthPixels) + SkyDirtyTile - 1) >> SkyDirtyTileShift);
    const int down = int((int64_t(heightPixels) + SkyDirtyTile - 1) >> SkyDirtyTileShift);
    if (sky.buffer.size() != count || sky.tilesAcross != across || sky.tilesDown != down) {
        try {
            sky.buffer.assign(count, 0xFF000000u);
            sky.dirtyTiles.assign(size_t(across) * size_t(down), 0);
            sky.dirtyBoxes.assign(size_t(across) * size_t(down), 0);
            sky.inkedBoxes.assign(size_t(across) * size_t(down), 0);
        } catch (const std::bad_alloc&) {
            sky.buffer = {}, sky.dirtyTiles = {}, sky.dirtyBoxes = {}, sky.inkedBoxes = {};
        } catch (const std::length_error&) {
            // No pixels: every stroke draws nothing, as on a window too large to paint.
            sky.buffer = {}, sky.dirtyTiles = {}, sky.dirtyBoxes = {}, sky.inkedBoxes = {};
        }
    }
    sky.tilesAcross = across;
    sky.tilesDown = down;
    sky.width = widthPixels;
    sky.height = heightPixels;
    sky.scaleX = double(widthPixels) / SkyUnitsX;
    sky.scaleY = double(heightPixels) / SkyUnitsY;
    ClearAll(sky);
}

void SkyBeginDraw(SkySurface& sky) {
    sky.pixels = sky.buffer.empty() ? nullptr : sky.buffer.data();
}

void SkyClear(SkySurface& sky) {
    SkyBeginDraw(sky);
    if (!sky.pixels) return;
    // Only what was drawn on since the last clearing is blackened and repainted: the rest of the sky,
    // every tile not inked and an inked tile outside its box, is black on the sky and on the screen
    // alike.
    for (int ty = 0; ty < sky.tilesDown; ++ty) {
        const size_t rowStart = size_t(ty) * size_t(sky.tilesAcross);
        uint8_t* row = sky.dirtyTiles.data() + rowStart;
        const uint32_t* inks = sky.inkedBoxes.data() + rowStart;
        const int tileTop = ty << SkyDirtyTileShift;
        for (int tx = 0; tx < sky.tilesAcross; ++tx) {
            if (!(row[tx] & SkyTileInked)) continue;
            const int tileLeft = tx << SkyDirtyTileShift;
            const int left = tileLeft + SkyTileBoxLeft(inks[tx]);
            const int right = std::min(tileLeft + SkyTileBoxRight(inks[tx]), sky.width - 1);
            const int top = tileTop + SkyTileBoxTop(inks[tx]);
            const int bottom = std::min(tileTop + SkyTileBoxBottom(inks[tx]), sky.height - 1);
            for (int y = top; y <= bottom; ++y) {
                uint32_t* line = sky.pixels + size_t(y) * size_t(sky.width);
                std::fill(line + left, line + right + 1, 0xFF000000u);
            }
            MarkDirty(sky, left, top, right, bottom, false);
            row[tx] = SkyTileDirty;
        }
    }
}

void SkyLine(SkySurface& sky, float x1, float y1, float x2, float y2, uint32_t rgb) {
    if (!sky.pixels) return;
    int64_t px1, py1, px2, py2;
    if (!CornersToPixels(sky, x1, y1, x2, y2, px1, py1, px2, py2)) return;
    PixelLine(sky, px1, py1, px2, py2, 0xFF000000u | rgb);
}

void SkyBand(SkySurface& sky, float x1, float y1, float x2, float y2, int kFrom, int kTo, uint32_t rgb) {
    if (!sky.pixels || kFrom > kTo) return;
    int64_t py1, py2;
    if (!SkyToPixel(y1, sky.scaleY, py1) || !SkyToPixel(y2, sky.scaleY, py2)) return;
    const int64_t top = std::min(py1, py2), bottom = std::max(py1, py2);
    if (bottom < 0 || top >= sky.height) return; // every line of the band misses the sky
    const bool rowsInside = top >= 0 && bottom < sky.height;
    const bool shortRows = rowsInside && bottom - top <= MaxShapeMajor;
    const uint32_t argb = 0xFF000000u | rgb;
    uint32_t* const firstRow = sky.pixels + (rowsInside ? size_t(py1) * size_t(sky.width) : 0);
    int64_t left = sky.width, right = -1; // of the lines drawn wholly inside
    // A line's extent x2 - x1 is the stroke's in pixels rounded one way or the other, so a run of
    // lines has one to three shapes: the first pass converts the run's lines and draws those that
    // a shape cannot, the second draws the rest by their shapes. Knowing the shapes before drawing
    // spares a test per line whose outcome no predictor could guess (at 1920 x 1080 the extents of
    // neighbouring lines differ every other line).
    constexpr int Run = 16, MaxShapes = 3;
    LineShape shapes[MaxShapes];
    for (int64_t from = kFrom; from <= kTo; from += Run) {
        const int64_t last = std::min<int64_t>(kTo, from + Run - 1);
        int64_t start[Run], extent[Run];
        int shaped = 0;
        int64_t fewest = std::numeric_limits<int64_t>::max(), most = std::numeric_limits<int64_t>::min();
        for (int64_t k = from; k <= last; ++k) {
            // The same float sums a caller of SkyLine would form, so the same pixels.
            int64_t px1, px2;
            if (!SkyToPixel(x1 + float(k) - 1.0f, sky.scaleX, px1) ||
                !SkyToPixel(x2 + float(k) - 1.0f, sky.scaleX, px2))
                continue;
            const int64_t lineLeft = std::min(px1, px2), lineRight = std::max(px1, px2);
            if (!rowsInside || lineLeft < 0 || lineRight >= sky.width) {
                PixelLine(sky, px1, py1, px2, py2, argb);
                continue;
            }
            left = std::min(left, lineLeft), right = std::max(right, lineRight);
            if (shortRows && lineRight - lineLeft <= MaxShapeMajor) {
                start[shaped] = px1, extent[shaped] = px2 - px1, ++shaped;
                fewest = std::min(fewest, px2 - px1), most = std::max(most, px2 - px1);
            } else {
                InsideLine(sky, int(px1), int(py1), int(px2), int(py2), argb);
            }
        }
        if (shaped == 0) continue;
        if (most - fewest >= MaxShapes) { // on a sky so wide that a rounded unit moves lines by pixels
            for (int i = 0; i < shaped; ++i)
                InsideLine(sky, int(start[i]), int(py1), int(start[i] + extent[i]), int(py2), argb);
            continue;
        }
        if (most == fewest + 1 && std::max(std::abs(fewest), std::abs(most)) < bottom - top) {
            MakeSteepShapes(shapes[0], shapes[1], int(fewest), int(py2 - py1), ptrdiff_t(sky.width));
        } else {
            for (int64_t dx = fewest; dx <= most; ++dx)
                MakeShape(shapes[dx - fewest], int(dx), int(py2 - py1), ptrdiff_t(sky.width));
        }
        for (int i = 0; i < shaped; ++i) {
            uint32_t* const p = firstRow + start[i];
            const LineShape& shape = shapes[extent[i] - fewest];
            const ptrdiff_t* const offset = shape.offset;
            for (int j = 0, count = shape.count; j < count; j += 4) {
                p[offset[j]] = argb;
                p[offset[j + 1]] = argb;
                p[offset[j + 2]] = argb;
                p[offset[j + 3]] = argb;
            }
        }
    }
    if (right >= 0) MarkDirty(sky, int(left), int(top), int(right), int(bottom));
}

void SkyBox(SkySurface& sky, float x1, float y1, float x2, float y2, uint32_t rgb) {
    if (!sky.pixels) return;
    int64_t px1, py1, px2, py2;
    if (!CornersToPixels(sky, x1, y1, x2, y2, px1, py1, px2, py2)) return;
    const uint32_t argb = 0xFF000000u | rgb;
    PixelLine(sky, px1, py1, px2, py1, argb);
    PixelLine(sky, px2, py1, px2, py2, argb);
    PixelLine(sky, px2, py2, px1, py2, argb);
    PixelLine(sky, px1, py2, px1, py1, argb);
}

void SkyClearDirty(SkySurface& sky) {
    if (!SkyDirtyEmpty(sky) && !sky.dirtyTiles.empty()) {
        // Only the tiles under the bounding box can hold the flag; eight of them at a time.
        constexpr uint64_t everyDirty = 0x0101010101010101u * SkyTileDirty;
        const int first = sky.dirtyLeft >> SkyDirtyTileShift, last = sky.dirtyRight >> SkyDirtyTileShift;
        uint8_t* row =
            sky.dirtyTiles.data() + size_t(sky.dirtyTop >> SkyDirtyTileShift) * size_t(sky.tilesAcross);
        for (int ty = sky.dirtyTop >> SkyDirtyTileShift, end = sky.dirtyBottom >> SkyDirtyTileShift;
             ty <= end; ++ty, row += sky.tilesAcross) {
            int tx = first;
            for (; tx + 8 <= last + 1; tx += 8) {
                uint64_t flags;
                std::memcpy(&flags, row + tx, sizeof flags);
                flags &= ~everyDirty;
                std::memcpy(row + tx, &flags, sizeof flags);
            }
            for (; tx <= last; ++tx) row[tx] &= uint8_t(~SkyTileDirty);
        }
    }
    sky.dirtyLeft = sky.dirtyTop = 0;
    sky.dirtyRight = sky.dirtyBottom = -1;
}
