// The launch, the pre-run and the step work in the fixed tables: they allocate nothing.
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "tests/engine/fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

static std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
    long before = allocations.load();
    for (int n = 0; n < 4; ++n) {
        CurrentNo = int16_t(n);
        LaunchFirework();
        PreRunLifetime();
        for (int t = 0; t < 100; ++t)
            for (int i = 0; i <= SparkMax[LiveSet]; ++i)
                if (SparkAlive(Sparks[LiveSet][i])) StepSpark(LiveSet, i);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}
