// The sky's pixels as Qt sees them: a QImage over the sky surface's own buffer, without copying,
// and the part of it a window repaints.
#pragma once

#include "platform/sky_surface.h"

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
// Copies the rectangles of `region` (sky coordinates) from `sky` into `target` at `offset`, pixel for
// pixel; whatever lies outside either image is left out.
void CopySkyRegion(const QImage& sky, const QRegion& region, QImage& target, QPoint offset);
