// The desktop's clock for a TickTimer: a precise single-shot QTimer re-armed for each beat.
#pragma once

#include "core/tick_timer.h"

class QObject;

// Gives the timer a real clock owned by `owner`; the timer then ticks by itself while enabled.
void AttachClock(TickTimer& timer, QObject* owner);
void DetachClock(TickTimer& timer);

// The night sky's Timer1 and Timer2 on one clock owned by `owner`: each beat runs the ticks due
// through the playback core's RunSkyTicksDue, as the web page's clock does.
void AttachSkyClock(QObject* owner);
void DetachSkyClock();
