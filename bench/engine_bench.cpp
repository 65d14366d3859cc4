// Engine speed: a typical launch, the worst launch the editor allows, and one spark-turn.
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"

#include <benchmark/benchmark.h>

namespace {

FireworkData Typical() {
    FireworkData f = ClearedFirework();
    f.SparkCount = 60;
    f.SpreadX = f.SpreadY = 25;
    f.ResistX = f.ResistY = 5;
    return f;
}

// 130 sparks that never die (the width grows away from its last value), stopped only at turn
// 1000, with wobble and rotation so that every step takes its trigonometry.
FireworkData Worst() {
    FireworkData f = ClearedFirework();
    f.SparkCount = 130;
    f.ForceOutTurns = 1000;
    f.WidthFirst = 3;
    f.WidthLast = 0;
    f.WidthRate = 3;
    f.GravY = -3;
    f.JitterX = f.JitterY = 50;
    f.Rotation = 30;
    f.Centripetal = 30;
    f.ResistX = f.ResistY = 50;
    f.SpreadMode = 3;
    f.Arrangement = 3;
    return f;
}

void BM_LaunchTypical(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    Fireworks[0] = Typical();
    for (auto _ : state) LaunchFirework();
    state.counters["LifeTurns"] = LifeTurns;
}
BENCHMARK(BM_LaunchTypical)->Unit(benchmark::kMicrosecond);

void BM_LaunchWorstCase(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    Fireworks[0] = Worst();
    for (auto _ : state) LaunchFirework();
    state.counters["LifeTurns"] = LifeTurns;
}
BENCHMARK(BM_LaunchWorstCase)->Unit(benchmark::kMillisecond);

// 130 wobbling sparks that all burn until just before the forced end: every spark is stepped
// about 1000 times, the most work a launch can be given within the editor's ranges.
void BM_LaunchAllBurnToTheEnd(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    FireworkData f = Worst();
    f.Rotation = 0;
    Fireworks[0] = f;
    for (auto _ : state) LaunchFirework();
    state.counters["LifeTurns"] = LifeTurns;
}
BENCHMARK(BM_LaunchAllBurnToTheEnd)->Unit(benchmark::kMillisecond);

void BM_StepSparkPerSparkTurn(benchmark::State& state) {
    ResetGlobals();
    SeedRandom(1);
    Fireworks[0] = Worst();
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
