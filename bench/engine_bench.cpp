// Engine speed: a typical launch, the worst launch the editor allows, and one spark-turn.
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "tests/support/fireworks.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LaunchTypical(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    Fireworks[0] = TypicalFirework();
    for (auto _ : state) LaunchFirework();
    state.counters["LifeTurns"] = LifeTurns;
}
BENCHMARK(BM_LaunchTypical)->Unit(benchmark::kMicrosecond);

void BM_LaunchWorstCase(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    Fireworks[0] = WorstCaseFirework();
    for (auto _ : state) LaunchFirework();
    state.counters["LifeTurns"] = LifeTurns;
}
BENCHMARK(BM_LaunchWorstCase)->Unit(benchmark::kMillisecond);

// 130 wobbling sparks that all burn until just before the forced end: every spark is stepped
// about 1000 times, the most work a launch can be given within the editor's ranges.
void BM_LaunchAllBurnToTheEnd(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    FireworkData f = WorstCaseFirework();
    f.Rotation = 0;
    Fireworks[0] = f;
    for (auto _ : state) LaunchFirework();
    state.counters["LifeTurns"] = LifeTurns;
}
BENCHMARK(BM_LaunchAllBurnToTheEnd)->Unit(benchmark::kMillisecond);

void BM_StepSparkPerSparkTurn(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    Fireworks[0] = WorstCaseFirework();
    LaunchFirework();
    long steps = 0;
    for (auto _ : state) {
        for (int i = 0; i <= SparkMax[LiveSet]; ++i) StepSpark(LiveSet, i);
        steps += SparkMax[LiveSet] + 1;
        if (Sparks[LiveSet][0].Y < -1e6f) {
            state.PauseTiming();
            LaunchFirework();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_StepSparkPerSparkTurn);

} // namespace

BENCHMARK_MAIN();
