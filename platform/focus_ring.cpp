// The focus ring: one QFocusFrame that follows the focus from control to control. It stands in the
// control's parent, just around the control, and takes no clicks.
#include "platform/focus_ring.h"

#include <QApplication>
#include <QColor>
#include <QFocusFrame>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace {

const QColor RingColour(0, 84, 227); // plain on the grey-beige texture, the white fields and the grey buttons

// A control of a form; not a window itself (the sky takes the keys, but a ring round it says nothing).
bool HasRing(const QWidget* w) {
    return w && !w->isWindow() && w->parentWidget() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

void ShowFocusRing(QApplication& app) {
    static QPointer<QFocusFrame> ring; // goes with the window it stands in; made again for the next
    QObject::connect(&app, &QApplication::focusChanged, &app, [](QWidget*, QWidget* now) {
        if (!HasRing(now)) {
            if (ring) ring->setWidget(nullptr);
            return;
        }
        if (!ring) {
            ring = new QFocusFrame;
            QPalette palette = ring->palette();
            palette.setColor(QPalette::WindowText, RingColour);
            ring->setPalette(palette);
        }
        ring->setWidget(now);
        // Above the control's neighbours, so that the next row (made after it) does not hide the
        // ring's lower edge; the ring draws only its border and takes no clicks.
        ring->raise();
    });
}
