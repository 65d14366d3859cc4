// Cost of one burst tick (live pass, eraser pass and drawing) for the heaviest firework the editor
// allows: 130 sparks, flame width 10, stroke mode; on skies of three pixel sizes, run headless.
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "playback/sky_ticks.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

static std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

FireworkData Heaviest() {
    FireworkData f = ClearedFirework();
    f.PosX = 400, f.PosY = 300;
    f.SparkCount = 130;
    f.WidthFirst = 10, f.WidthLast = 10, f.WidthRate = 0;
    f.TailTurns = 20; // stroke mode, a long tail: both passes full
    f.ForceOutTurns = 1000;
    f.SpreadX = f.SpreadY = 14;
    f.ShapeWidth = f.ShapeHeight = 60;
    f.GravY = 0.3f;
    f.ResistX = f.ResistY = 3;
    f.ColorEffect = 3; // draws a random number per spark
    f.Wait = 1;
    return f;
}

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
    Fireworks[0] = Heaviest();
    StartBurst();
    long allocationsInTicks = 0;
    for (auto _ : state) {
        if (Turn >= 160) {
            state.PauseTiming();
            StartBurst();
            state.ResumeTiming();
        }
        const long before = allocations.load(std::memory_order_relaxed);
        Timer1_Timer();
        allocationsInTicks += allocations.load(std::memory_order_relaxed) - before;
        SkyClearDirty(Sky);
    }
    state.counters["allocations"] = double(allocationsInTicks);
    state.counters["live"] = SparkMax[LiveSet] + 1;
}

} // namespace

BENCHMARK(BurstTick)->Args({400, 300})->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
