// The sky's pixels as Qt sees them: a QImage over the sky surface's own buffer, without copying,
// and the part of it a window repaints.
#pragma once

#include "core/sky_surface.h"

#include <QImage>
#include <QRect>
#include <QRegion>

// A read-only Format_RGB32 view of the sky's pixels; null when the sky has none. It shares the
// buffer, so it is valid until the sky is resized; painting on it would detach a copy.
QImage SkyImage(const SkySurface& sky);
QRect SkyDirtyRect(const SkySurface& sky); // empty when nothing changed
// The changed tiles, within the bounding rectangle: what a window needs to repaint.
QRegion SkyDirtyRegion(const SkySurface& sky);
// Whether CopySkyRegion can write into `target`: 32-bit pixels of one device pixel each, in a format
// that shows the sky's opaque pixels as they are.
bool CanCopySkyInto(const QImage& target);
// The image behind a painter's or a backing store's device when CopySkyRegion can write into it,
// else null.
QImage* SkyCopyTarget(QPaintDevice* device);
// Copies the rectangles of `region` (sky coordinates) from `sky` into `target` at `offset`, pixel for
// pixel; whatever lies outside either image is left out.
void CopySkyRegion(const QImage& sky, const QRegion& region, QImage& target, QPoint offset);
// Asks for large memory pages under a big pixel buffer (the sky, the window's image). Each tick copies
// a few rows of many small areas from one to the other: with 4 KB pages every row is a page of its
// own, and on a machine just woken each costs an address translation from memory. Only a hint: where
// the system has no such pages, or refuses, nothing changes.
void AdviseLargePages(const void* data, size_t bytes);
