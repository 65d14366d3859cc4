// Timers that tick on the classic PC clock (18.2 ticks a second), as the show files were designed on.
// A TickTimer is a plain switch and interval; a clock attached to it makes it tick by itself.
#pragma once

#include <cstdint>

// One tick of the PC clock: 18.2 ticks a second are 91 in 5 seconds, so a tick is 5/91 s exactly,
// and time lines that count samples or video frames stay exact. An interval of 1..55 ms behaves
// as one tick, 56..110 ms as two, and so on.
constexpr int64_t ClassicTickSeconds5 = 5, ClassicTicksIn5Seconds = 91;
constexpr double ClassicTickMs = 1000.0 * ClassicTickSeconds5 / ClassicTicksIn5Seconds;
int ClassicTicksFor(int milliseconds); // the interval rounded up to whole clock ticks, at least 1

// Where clock tick `tick` starts on a count of `perSecond` a second (samples, frames): the count
// at or before it, and the first one at or after it.
constexpr int64_t CountAtClassicTick(int64_t tick, int64_t perSecond) {
    return tick * perSecond * ClassicTickSeconds5 / ClassicTicksIn5Seconds;
}
constexpr int64_t CountFromClassicTick(int64_t tick, int64_t perSecond) {
    return (tick * perSecond * ClassicTickSeconds5 + ClassicTicksIn5Seconds - 1) / ClassicTicksIn5Seconds;
}

struct TickTimer;

// What drives a timer's ticks: the desktop's Qt clock (platform/tick_clock.h), the web page's
// frame loop. Both keep the beat below.
struct TickClock {
    void (*start)(TickTimer& timer); // switched on, or given a new interval while on
    void (*stop)(TickTimer& timer);  // switched off
};

// Headless use: leave `clock` null and call `Tick` by hand while `Enabled` holds.
struct TickTimer {
    bool Enabled = false;
    int Interval = 0;                 // milliseconds as set; the clock rounds it up to whole ticks
    void (*Tick)() = nullptr;         // what one tick runs
    const TickClock* clock = nullptr; // null: nobody drives the ticks but the caller
    void* clockData = nullptr;        // the clock's own state for this timer
    int64_t dueNs = 0;                // when the clock fires next, on the clock's own time line
};

void SetTimerEnabled(TickTimer& timer, bool enabled);
// A new interval restarts the count of a running timer.
void SetTimerInterval(TickTimer& timer, int milliseconds);

// The beat every clock keeps, on its own time line in nanoseconds: all timers fire on whole
// multiples of the PC clock's tick. StartOnTheBeat sets the first due time of a timer just
// switched on; TickFallsDue says whether its tick is due at `nowNs` and, when it is, sets the next
// due time. Ticks that fell due while the thread was busy are not queued: at most one late tick
// follows, then the timer keeps to the beat again.
void StartOnTheBeat(TickTimer& timer, int64_t nowNs);
bool TickFallsDue(TickTimer& timer, int64_t nowNs);
