// The classic clock on Qt: a single-shot QTimer per TickTimer, armed for the next beat each time.
#include "platform/tick_clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace {

int64_t NowNs() {
    static QElapsedTimer epoch = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return epoch.nsecsElapsed();
}

QTimer* ClockOf(TickTimer& timer) {
    return static_cast<QTimer*>(timer.clockData);
}

void Arm(TickTimer& timer) {
    int64_t waitNs = std::max<int64_t>(0, timer.dueNs - NowNs());
    ClockOf(timer)->start(int((waitNs + 999999) / 1000000));
}

void Start(TickTimer& timer) {
    StartOnTheBeat(timer, NowNs());
    Arm(timer);
}

void Stop(TickTimer& timer) {
    ClockOf(timer)->stop();
}

const TickClock QtClock = {Start, Stop};

void Fire(TickTimer& timer) {
    if (!timer.Enabled) return;
    const bool due = TickFallsDue(timer, NowNs());
    Arm(timer);
    if (due && timer.Tick) timer.Tick(); // may switch this very timer off or change its interval
}

} // namespace

void AttachClock(TickTimer& timer, QObject* owner) {
    DetachClock(timer);
    QTimer* clock = new QTimer(owner);
    clock->setSingleShot(true);
    clock->setTimerType(Qt::PreciseTimer);
    timer.clockData = clock;
    timer.clock = &QtClock;
    TickTimer* t = &timer;
    QObject::connect(clock, &QTimer::timeout, clock, [t] { Fire(*t); });
    QObject::connect(clock, &QObject::destroyed, [t] {
        t->clock = nullptr;
        t->clockData = nullptr;
    });
    if (timer.Enabled) Start(timer);
}

void DetachClock(TickTimer& timer) {
    if (!timer.clock) return;
    QTimer* c = ClockOf(timer);
    timer.clock = nullptr;
    timer.clockData = nullptr;
    delete c;
}
