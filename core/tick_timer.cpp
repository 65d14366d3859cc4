// The classic clock's arithmetic: intervals in whole ticks of the PC clock and the shared beat.
// Standard C++ only; whatever drives the ticks reaches a timer through its TickClock.
#include "core/tick_timer.h"

#include <cmath>

namespace {

constexpr double TickNs = ClassicTickMs * 1e6;

int64_t PeriodNs(const TickTimer& timer) {
    return int64_t(std::llround(ClassicTicksFor(timer.Interval) * TickNs));
}

// The first boundary of the clock at or after `ns`, so that all timers share one beat.
int64_t OnTheBeat(int64_t ns) {
    return int64_t(std::llround(std::ceil(double(ns) / TickNs) * TickNs));
}

} // namespace

// Intervals are whole milliseconds, so a tick counts as 55 of them: 1..55 is one tick, 56..110 two.
int ClassicTicksFor(int milliseconds) {
    const int tickMs = int(std::lround(ClassicTickMs));
    if (milliseconds <= 0) return 1;
    return (milliseconds + tickMs - 1) / tickMs;
}

void SetTimerEnabled(TickTimer& timer, bool enabled) {
    if (timer.Enabled == enabled) return;
    timer.Enabled = enabled;
    if (!timer.clock) return;
    if (enabled)
        timer.clock->start(timer);
    else
        timer.clock->stop(timer);
}

void SetTimerInterval(TickTimer& timer, int milliseconds) {
    timer.Interval = milliseconds;
    if (timer.Enabled && timer.clock) timer.clock->start(timer);
}

void StartOnTheBeat(TickTimer& timer, int64_t nowNs) {
    timer.dueNs = OnTheBeat(nowNs + PeriodNs(timer) - int64_t(TickNs / 2));
}

bool TickFallsDue(TickTimer& timer, int64_t nowNs) {
    if (nowNs + 500000 < timer.dueNs) return false; // woke early: wait for the beat
    timer.dueNs += PeriodNs(timer);
    if (timer.dueNs <= nowNs) timer.dueNs = OnTheBeat(nowNs + 1); // missed beats are not made up
    return true;
}
