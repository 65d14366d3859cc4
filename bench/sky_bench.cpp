// Cost of one burst tick (live pass, eraser pass and drawing) for the heaviest firework the editor
// allows: 130 sparks, flame width 10, stroke mode; on skies of three pixel sizes, run headless.
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "playback/sky_ticks.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fireworks.h"

#include <benchmark/benchmark.h>

namespace {

// Launches, rises and plays until the eraser has been running for a while.
void StartBurst() {
    LaunchFirework();
    while (Timer2.Enabled) Timer2_Timer();
    while (Turn < 40) Timer1_Timer();
}

void BurstTick(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    WaveSound = 0;
    PlayMode = 3;
    InstallSkyTimers();
    Timer1.Enabled = Timer2.Enabled = false;
    SkyResize(Sky, int(state.range(0)), int(state.range(1)));
    Fireworks[0] = HeaviestFirework();
    StartBurst();
    long allocationsInTicks = 0;
    for (auto _ : state) {
        if (Turn >= 160) {
            state.PauseTiming();
            StartBurst();
            state.ResumeTiming();
        }
        const long before = AllocationCount();
        Timer1_Timer();
        allocationsInTicks += AllocationCount() - before;
        SkyClearDirty(Sky);
    }
    state.counters["allocations"] = double(allocationsInTicks);
    state.counters["live"] = SparkMax[LiveSet] + 1;
}

} // namespace

BENCHMARK(BurstTick)->Args({400, 300})->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
