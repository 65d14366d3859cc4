// The classic clock on Qt: a single-shot QTimer armed for the next beat each time, one per TickTimer,
// or one for the night sky's two timers.
#include "platform/tick_clock.h"

#include "core/play_loop.h"
#include "core/sky_ticks.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace {

// The clocks' whole state: one time line for every timer, and the night sky's single QTimer.
// Neither is put back by the program's reset: a due time already set stays on the time line it
// was set on, and the sky's clock, like any clock, stays until its owner takes it away.
struct QtClocks {
    QElapsedTimer epoch; // the time line's zero: the first look at the clock
    QTimer* sky = nullptr;
};
QtClocks Clocks;

int64_t NowNs() {
    if (!Clocks.epoch.isValid()) Clocks.epoch.start();
    return Clocks.epoch.nsecsElapsed();
}

// The clock's wait for a beat due at `dueNs`: whole milliseconds rounded up, so that it never
// fires before the beat (a beat already past is due at once).
int MsUntil(int64_t dueNs) {
    return int((std::max<int64_t>(0, dueNs - NowNs()) + 999999) / 1000000);
}

QTimer* ClockOf(TickTimer& timer) {
    return static_cast<QTimer*>(timer.clockData);
}

void Arm(TickTimer& timer) {
    ClockOf(timer)->start(MsUntil(timer.dueNs));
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

// ---- The night sky's clock ----

void ArmSky() {
    if (!Clocks.sky) return;
    const int64_t next = NextSkyTickDue();
    if (next < 0) {
        Clocks.sky->stop();
        return;
    }
    Clocks.sky->start(MsUntil(next));
}

void SkyStart(TickTimer& timer) {
    StartOnTheBeat(timer, NowNs());
    ArmSky();
}

void SkyStop(TickTimer&) {
    ArmSky();
}

const TickClock QtSkyClock = {SkyStart, SkyStop};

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
    if (timer.clock == &QtSkyClock) { // the sky's clock goes on for the other timer
        timer.clock = nullptr;
        return;
    }
    QTimer* c = ClockOf(timer);
    timer.clock = nullptr;
    timer.clockData = nullptr;
    delete c;
}

void AttachSkyClock(QObject* owner) {
    DetachSkyClock();
    Clocks.sky = new QTimer(owner);
    Clocks.sky->setSingleShot(true);
    Clocks.sky->setTimerType(Qt::PreciseTimer);
    QObject::connect(Clocks.sky, &QTimer::timeout, Clocks.sky, [] {
        RunSkyTicksDue(NowNs()); // the ticks may switch either timer, which arms the clock anew
        ArmSky();
    });
    QObject::connect(Clocks.sky, &QObject::destroyed, [] {
        Clocks.sky = nullptr;
        Playback.Timer1.clock = Playback.Timer2.clock = nullptr;
    });
    for (TickTimer* t : {&Playback.Timer1, &Playback.Timer2}) {
        DetachClock(*t);
        t->clock = &QtSkyClock;
        if (t->Enabled) StartOnTheBeat(*t, NowNs());
    }
    ArmSky();
}

void DetachSkyClock() {
    if (!Clocks.sky) return;
    QTimer* c = Clocks.sky;
    Clocks.sky = nullptr;
    Playback.Timer1.clock = Playback.Timer2.clock = nullptr;
    delete c;
}
