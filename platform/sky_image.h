// The sky's pixels as Qt sees them: a QImage over the sky surface's own buffer, without copying,
// and the image copies the windows use.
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

// Block copy: w x h pixels of `source` from (sx, sy) onto `target` at (0, 0).
void BlockCopy(QImage& target, const QImage& source, int sx, int sy, int w, int h);
// Stretched copy: the source rectangle scaled onto the target rectangle.
void StretchCopy(QImage& target, const QRect& targetRect, const QImage& source, const QRect& sourceRect);
