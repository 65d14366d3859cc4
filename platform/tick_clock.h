// The desktop's clock for a TickTimer: a precise single-shot QTimer re-armed for each beat.
#pragma once

#include "core/tick_timer.h"

class QObject;

// Gives the timer a real clock owned by `owner`; the timer then ticks by itself while enabled.
void AttachClock(TickTimer& timer, QObject* owner);
void DetachClock(TickTimer& timer);
