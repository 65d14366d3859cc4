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

} // namespace
