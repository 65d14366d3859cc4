// The night sky's drawing surface: a buffer of pixels of any size addressed in 800 x 600 units,
// drawn by the project's own line routine, with a record of the pixels changed since the last paint.
#pragma once

#include <cstdint>
#include <vector>

// Headless use: a SkySurface needs no window and no toolkit. Resize it to W x H pixels, draw, and
// read `pixels`; the desktop wraps the same buffer in a QImage (platform/sky_image.h) and shows the
// `dirty` rectangle, the web page copies it into its canvas.
struct SkySurface {
    std::vector<uint32_t> buffer;  // width x height pixels, rows top down, each 0xFFRRGGBB
    uint32_t* pixels = nullptr;    // buffer.data(), or null when the buffer could not be had
    int width = 0, height = 0;     // pixels
    double scaleX = 0, scaleY = 0; // pixels per unit
    int dirtyLeft = 0, dirtyTop = 0, dirtyRight = -1, dirtyBottom = -1; // inclusive; empty when right < left
    // The same record at a coarser grain, so that a window can repaint the few small areas a tick
    // changed rather than their bounding box, and a clearing blackens only what was drawn on:
    // per tile of SkyDirtyTile pixels square, SkyTileDirty and SkyTileInked.
    std::vector<uint8_t> dirtyTiles; // tilesAcross x tilesDown, rows top down
    // Per tile, while it is SkyTileDirty, the box of its pixels changed (SkyTileBox), so that the
    // repaint is no larger than what the strokes touched.
    std::vector<uint32_t> dirtyBoxes;
    // Per tile, while it is SkyTileInked, the box of its pixels drawn on: outside it the tile is
    // black, so a clearing blackens and repaints only that box.
    std::vector<uint32_t> inkedBoxes;
    int tilesAcross = 0, tilesDown = 0;
};

constexpr uint8_t SkyTileDirty = 1; // changed since the last SkyClearDirty
constexpr uint8_t SkyTileInked = 2; // drawn on since the last clearing; the other tiles are black

constexpr int SkyDirtyTileShift = 5;
constexpr int SkyDirtyTile = 1 << SkyDirtyTileShift; // pixels

// A tile's changed box, inclusive, in pixels from the tile's top-left corner, one byte each.
inline uint32_t SkyTileBox(int left, int top, int right, int bottom) {
    return uint32_t(left) | uint32_t(top) << 8 | uint32_t(right) << 16 | uint32_t(bottom) << 24;
}
constexpr uint32_t SkyWholeTile =
    0u | 0u << 8 | uint32_t(SkyDirtyTile - 1) << 16 | uint32_t(SkyDirtyTile - 1) << 24;
inline int SkyTileBoxLeft(uint32_t box) {
    return int(box & 0xFF);
}
inline int SkyTileBoxTop(uint32_t box) {
    return int(box >> 8 & 0xFF);
}
inline int SkyTileBoxRight(uint32_t box) {
    return int(box >> 16 & 0xFF);
}
inline int SkyTileBoxBottom(uint32_t box) {
    return int(box >> 24);
}

constexpr int SkyUnitsX = 800;
constexpr int SkyUnitsY = 600;

// The 16 colours of the classic palette (index 0..15), as 0xRRGGBB.
uint32_t QBColor(int index);
inline uint32_t RGBColor(int r, int g, int b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Black, all dirty. A size whose pixels cannot be allocated leaves no pixels, and strokes draw nothing.
void SkyResize(SkySurface& sky, int widthPixels, int heightPixels);
// Black; dirty where anything was drawn since the last clearing (the rest was black already).
void SkyClear(SkySurface& sky);
// Kept for callers that take the pixels once before a run of strokes; the buffer never moves
// between resizes, so this only makes sure `pixels` points at it.
void SkyBeginDraw(SkySurface& sky);

// Units to a pixel index: floor(units * scale), false for a coordinate no stroke should reach
// (one beyond 1e8 pixels of the sky, or not a number).
inline bool SkyToPixel(double units, double scale, int64_t& out) {
    const double p = units * scale;
    // floor(p) lies within (-1e8, 1e8) exactly when p does within [-99999999, 1e8).
    if (!(p >= -99999999.0 && p < 1e8)) return false;
    const int64_t t = int64_t(p); // toward zero; one less below zero unless p is whole
    out = t - (double(t) > p);
    return true;
}

// A line from (x1, y1) to (x2, y2) in units, both ends included, 1 pixel wide, replacing pixels.
// Equal arguments always give exactly the same pixels. A non-finite or absurd coordinate draws nothing.
void SkyLine(SkySurface& sky, float x1, float y1, float x2, float y2, uint32_t rgb);
// A band: the lines k = kFrom..kTo from (x1 + k - 1, y1) to (x2 + k - 1, y2), each exactly as
// SkyLine draws it, with the work the lines share done once.
void SkyBand(SkySurface& sky, float x1, float y1, float x2, float y2, int kFrom, int kTo, uint32_t rgb);
// The outline of the box with opposite corners (x1, y1) and (x2, y2), inside left as it is.
void SkyBox(SkySurface& sky, float x1, float y1, float x2, float y2, uint32_t rgb);

inline bool SkyDirtyEmpty(const SkySurface& sky) {
    return sky.dirtyRight < sky.dirtyLeft;
}
void SkyClearDirty(SkySurface& sky);
