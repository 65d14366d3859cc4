// The night sky's drawing surface: an image of any pixel size addressed in 800 x 600 units,
// drawn by the project's own line routine, with a record of the pixels changed since the last paint.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

// Headless use: a SkySurface needs no window and no QApplication. Resize it to W x H pixels, draw,
// and read `image`; a window shows it by copying the `dirty` rectangle in its paintEvent.
struct SkySurface {
    QImage image;                                                       // Format_RGB32, the sky's own pixels
    uint32_t* pixels = nullptr;                                         // image.bits(), taken by SkyBeginDraw
    int width = 0, height = 0;                                          // pixels
    double scaleX = 0, scaleY = 0;                                      // pixels per unit
    int dirtyLeft = 0, dirtyTop = 0, dirtyRight = -1, dirtyBottom = -1; // inclusive; empty when right < left
};

constexpr int SkyUnitsX = 800;
constexpr int SkyUnitsY = 600;

// The 16 colours of the classic palette (index 0..15), as 0xRRGGBB.
uint32_t QBColor(int index);
inline uint32_t RGBColor(int r, int g, int b) {
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void SkyResize(SkySurface& sky, int widthPixels, int heightPixels); // black, all dirty
void SkyClear(SkySurface& sky);                                     // black, all dirty
// Takes the image's pixels once before a run of strokes (an image copied meanwhile is detached).
void SkyBeginDraw(SkySurface& sky);

// A line from (x1, y1) to (x2, y2) in units, both ends included, 1 pixel wide, replacing pixels.
// Equal arguments always give exactly the same pixels. A non-finite or absurd coordinate draws nothing.
void SkyLine(SkySurface& sky, float x1, float y1, float x2, float y2, uint32_t rgb);
// The outline of the box with opposite corners (x1, y1) and (x2, y2), inside left as it is.
void SkyBox(SkySurface& sky, float x1, float y1, float x2, float y2, uint32_t rgb);

QRect SkyDirtyRect(const SkySurface& sky); // empty when nothing changed
void SkyClearDirty(SkySurface& sky);

// Block copy: w x h pixels of `source` from (sx, sy) onto `target` at (0, 0).
void BlockCopy(QImage& target, const QImage& source, int sx, int sy, int w, int h);
// Stretched copy: the source rectangle scaled onto the target rectangle.
void StretchCopy(QImage& target, const QRect& targetRect, const QImage& source, const QRect& sourceRect);
