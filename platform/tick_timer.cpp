// The classic clock: every timer fires on whole multiples of the PC clock's tick.
#include "tick_timer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr double TickNs = ClassicTickMs * 1e6;

int64_t NowNs() {
    static QElapsedTimer epoch = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return epoch.nsecsElapsed();
}

int64_t PeriodNs(const TickTimer& timer) {
    return int64_t(std::llround(ClassicTicksFor(timer.Interval) * TickNs));
}

// The first boundary of the clock at or after `ns`, so that all timers share one beat.
int64_t OnTheBeat(int64_t ns) {
    return int64_t(std::llround(std::ceil(double(ns) / TickNs) * TickNs));
}

void Arm(TickTimer& timer) {
    int64_t waitNs = std::max<int64_t>(0, timer.dueNs - NowNs());
    timer.clock->start(int((waitNs + 999999) / 1000000));
}

void Start(TickTimer& timer) {
    if (!timer.clock) return;
    timer.dueNs = OnTheBeat(NowNs() + PeriodNs(timer) - int64_t(TickNs / 2));
    Arm(timer);
}

void Fire(TickTimer& timer) {
    if (!timer.Enabled) return;
    int64_t now = NowNs();
    if (now + 500000 < timer.dueNs) { // woke early: wait for the beat
        Arm(timer);
        return;
    }
    timer.dueNs += PeriodNs(timer);
    if (timer.dueNs <= now) timer.dueNs = OnTheBeat(now + 1); // missed beats are not made up
    Arm(timer);
    if (timer.Tick) timer.Tick(); // may switch this very timer off or change its interval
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
        Start(timer);
    else
        timer.clock->stop();
}

void SetTimerInterval(TickTimer& timer, int milliseconds) {
    timer.Interval = milliseconds;
    if (timer.Enabled) Start(timer);
}

void AttachClock(TickTimer& timer, QObject* owner) {
    DetachClock(timer);
    timer.clock = new QTimer(owner);
    timer.clock->setSingleShot(true);
    timer.clock->setTimerType(Qt::PreciseTimer);
    TickTimer* t = &timer;
    QObject::connect(timer.clock, &QTimer::timeout, timer.clock, [t] { Fire(*t); });
    QObject::connect(timer.clock, &QObject::destroyed, [t] { t->clock = nullptr; });
    if (timer.Enabled) Start(timer);
}

void DetachClock(TickTimer& timer) {
    if (!timer.clock) return;
    QTimer* c = timer.clock;
    timer.clock = nullptr;
    delete c;
}
