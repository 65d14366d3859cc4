// The launch, the pre-run and the step work in the fixed tables: they allocate nothing.
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "tests/engine/fixture.h"
#include "tests/support/allocation_counter.h"

TEST_F(EngineTest, LaunchPreRunAndStepAllocateNothing) {
    for (int n = 0; n < 4; ++n) {
        FireworkData& f = Fireworks[n];
        f = PlainFirework();
        f.SparkCount = 130;
        f.Arrangement = int16_t(n);
        f.SpreadMode = int16_t(3 - n);
        f.ForceOutTurns = 1000;
        f.JitterX = 3;
        f.Rotation = 5;
    }
    long before = AllocationCount();
    for (int n = 0; n < 4; ++n) {
        CurrentNo = int16_t(n);
        LaunchFirework();
        PreRunLifetime();
        for (int t = 0; t < 100; ++t)
            for (int i = 0; i <= SparkMax[LiveSet]; ++i)
                if (SparkAlive(Sparks[LiveSet][i])) StepSpark(LiveSet, i);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}
