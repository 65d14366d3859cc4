// The classic clock: intervals round up to whole ticks of 1000 / 18.2 ms; a headless timer is a switch.
#include "core/tick_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassicClock, IntervalsRoundUpToWholeClockTicks) {
    const struct {
        int ms, ticks;
    } cases[] = {{1, 1}, {10, 1}, {54, 1}, {55, 1}, {56, 2}, {100, 2}, {110, 2}, {111, 3}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) EXPECT_EQ(ClassicTicksFor(c.ms), c.ticks) << c.ms << " ms";
    EXPECT_NEAR(ClassicTickMs, 54.945, 0.001);
}

int ticks = 0;

TEST(HeadlessTimer, IsASwitchAndAnIntervalThatTheCallerDrives) {
    TickTimer t;
    t.Tick = [] { ++ticks; };
    SetTimerInterval(t, 10);
    EXPECT_FALSE(t.Enabled);
    SetTimerEnabled(t, true);
    EXPECT_TRUE(t.Enabled);
    EXPECT_EQ(t.Interval, 10);
    if (t.Enabled) t.Tick();
    SetTimerEnabled(t, false);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(t.clock, nullptr);
}

// A thread busy for whole beats gets one late tick, never a burst of them: a beat that falls due at
// the very moment of the late tick is skipped too, and the next is due after it.
TEST(ClassicClock, ABeatDueExactlyNowIsSkippedAfterALateTick) {
    for (int interval : {1, 55, 56, 100}) {
        TickTimer t;
        t.Interval = interval;
        StartOnTheBeat(t, 0);
        const int64_t due = t.dueNs;
        ASSERT_TRUE(TickFallsDue(t, due)); // on time
        const int64_t period = t.dueNs - due;
        const int64_t now = t.dueNs + period; // a whole period late: the beat after is due just now
        ASSERT_TRUE(TickFallsDue(t, now)) << interval << " ms";
        EXPECT_GT(t.dueNs, now) << interval << " ms: the beat due now was not skipped";
        EXPECT_FALSE(TickFallsDue(t, now)) << interval << " ms: two ticks at one moment";
    }
}

} // namespace
