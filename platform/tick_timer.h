// Timers that tick on the classic PC clock (18.2 ticks a second), as the show files were designed on.
// A TickTimer is a plain switch and interval; a clock attached to it makes it tick by itself.
#pragma once

#include <cstdint>

class QObject;
class QTimer;

// One tick of the PC clock in milliseconds. An interval of 1..55 ms behaves as one tick,
// 56..110 ms as two, and so on.
constexpr double ClassicTickMs = 1000.0 / 18.2;
int ClassicTicksFor(int milliseconds); // the interval rounded up to whole clock ticks, at least 1

// Headless use: leave `clock` null and call `Tick` by hand while `Enabled` holds.
struct TickTimer {
    bool Enabled = false;
    int Interval = 0;         // milliseconds as set; the clock rounds it up to whole ticks
    void (*Tick)() = nullptr; // what one tick runs
    QTimer* clock = nullptr;  // null: nobody drives the ticks but the caller
    int64_t dueNs = 0;        // when the clock fires next, on the clock's own time line
};

void SetTimerEnabled(TickTimer& timer, bool enabled);
// A new interval restarts the count of a running timer.
void SetTimerInterval(TickTimer& timer, int milliseconds);
// Gives the timer a real clock owned by `owner`. Ticks that fall due while the thread is busy
// are not queued: at most one late tick follows, then the timer keeps to the clock again.
void AttachClock(TickTimer& timer, QObject* owner);
void DetachClock(TickTimer& timer);
