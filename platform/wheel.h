// The mouse wheel in whole steps, for controls that step once per notch and for panels that take
// the wheel of their controls.
#pragma once

class QAbstractSlider;
class QWheelEvent;

// Adds the turn of `event` to `remainder` (left over from earlier events, as touchpads send small
// parts of a notch) and takes out the whole steps, `stepsPerNotch` to a notch: positive when the
// wheel turns down, which moves a scroll bar toward its maximum.
int TakeWheelSteps(const QWheelEvent* event, int& remainder, int stepsPerNotch);

// Moves `bar` one single step per whole step of `event`, as its arrows do (so its value is
// clamped and its actionTriggered and valueChanged signals come as for a click).
void StepBarByWheel(QAbstractSlider* bar, const QWheelEvent* event, int& remainder);
