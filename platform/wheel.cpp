// The mouse wheel in whole steps.
#include "platform/wheel.h"

#include <QAbstractSlider>
#include <QWheelEvent>
#include <cstdlib>

namespace {
constexpr int EighthsPerNotch = 120; // a notch turns the wheel 15 degrees
}

int TakeWheelSteps(const QWheelEvent* event, int& remainder, int stepsPerNotch) {
    const QPoint angle = event->angleDelta();
    int delta = std::abs(angle.y()) >= std::abs(angle.x()) ? angle.y() : angle.x();
    if (event->inverted()) delta = -delta;
    // Turned up is a positive angle and moves toward the minimum; kept in steps times eighths so
    // that parts of a notch add up exactly.
    remainder -= delta * stepsPerNotch;
    const int steps = remainder / EighthsPerNotch;
    remainder -= steps * EighthsPerNotch;
    return steps;
}

void StepBarByWheel(QAbstractSlider* bar, const QWheelEvent* event, int& remainder) {
    const int steps = TakeWheelSteps(event, remainder, 1);
    for (int n = 0; n < std::abs(steps); ++n)
        bar->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepAdd
                                     : QAbstractSlider::SliderSingleStepSub);
}
