// Cost of one burst tick (live pass, eraser pass and drawing) for the heaviest firework the editor
// allows: 130 sparks, flame width 10, stroke mode; on skies of three pixel sizes, run headless.
// BareLines is the reference: the same ticks' line segments, already in pixels, drawn whole by a
// plain integer line loop with nothing else around it (on a canvas large enough for every segment,
// so it needs no clipping).
#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_ticks.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "platform/sky_image.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fireworks.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Rises and plays the firework just launched until the eraser has been running for a while.
void RiseAndBurst(FireworkPlay& play) {
    while (NextPhase(play) == PlayPhase::Shell) StepFirework(play);
    while (Turn < 40 && NextPhase(play) == PlayPhase::Burst) StepFirework(play);
}

// Launches the same firework again and brings it to the same turn.
void StartBurst() {
    LaunchFirework();
    FireworkPlay play;
    BeginFireworkPlay(play);
    RiseAndBurst(play);
}

// The burst as BurstTick plays it: the same seed, firework and sky, without sound.
void SetUpBurst(int width, int height) {
    ResetProgramState();
    Fireworks[0] = HeaviestFirework();
    FireworkPlay play;
    StartFireworkReplay(0, width, height, 1, play);
    WaveSound = 0;
    AdviseLargePages(Playback.Sky.buffer.data(),
                     Playback.Sky.buffer.size() * sizeof(uint32_t)); // as the window does
    RiseAndBurst(play);
}

void BurstTick(benchmark::State& state) {
    SetUpBurst(int(state.range(0)), int(state.range(1)));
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
        SkyClearDirty(Playback.Sky);
    }
    state.counters["allocations"] = double(allocationsInTicks);
    state.counters["live"] = SparkMax[LiveSet] + 1;
}

struct Segment {
    int x1, y1, x2, y2;
};

// The segments ticks 40..159 of the burst draw, in pixels: for each spark alive before its step,
// the band of lines k = 1 .. Width + 0.5 from its old to its new place, as the spark drawing
// makes them, counting those that reach outside the sky.
std::vector<std::vector<Segment>> BurstSegments(int width, int height, long& outside) {
    SetUpBurst(width, height);
    std::vector<std::vector<Segment>> ticks;
    outside = 0;
    auto pixel = [](float units, double scale) { return int64_t(std::floor(double(units) * scale)); };
    while (Turn < 159) {
        Spark before[2][SparkCapacity];
        const int sets[2] = {LiveSet, EraserSet};
        int last[2];
        for (int j = 0; j < 2; ++j) {
            last[j] = SparkMax[sets[j]];
            for (int i = 0; i <= last[j]; ++i) before[j][i] = Sparks[sets[j]][i];
        }
        Timer1_Timer();
        std::vector<Segment>& segments = ticks.emplace_back();
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i <= last[j]; ++i) {
                if (!SparkAlive(before[j][i])) continue;
                const Spark& s = Sparks[sets[j]][i];
                const float x0 = before[j][i].X, y0 = before[j][i].Y;
                for (int k = 1; k <= int(std::floor(double(s.Width) + 0.5)); ++k) {
                    const int64_t x1 = pixel(x0 + float(k) - 1.0f, Playback.Sky.scaleX),
                                  y1 = pixel(y0, Playback.Sky.scaleY);
                    const int64_t x2 = pixel(s.X + float(k) - 1.0f, Playback.Sky.scaleX),
                                  y2 = pixel(s.Y, Playback.Sky.scaleY);
                    if (std::min(x1, x2) < 0 || std::max(x1, x2) >= width || std::min(y1, y2) < 0 ||
                        std::max(y1, y2) >= height)
                        ++outside;
                    segments.push_back({int(x1), int(y1), int(x2), int(y2)});
                }
            }
    }
    return ticks;
}

// Bresenham, ends included, no clipping.
inline void BareLine(uint32_t* pixels, int stride, const Segment& s, uint32_t colour) {
    const int dx = std::abs(s.x2 - s.x1), dy = -std::abs(s.y2 - s.y1);
    const int sx = s.x1 < s.x2 ? 1 : -1, sy = s.y1 < s.y2 ? stride : -stride;
    int err = dx + dy, x = s.x1;
    uint32_t* p = pixels + size_t(s.y1) * size_t(stride) + size_t(s.x1);
    for (;;) {
        *p = colour;
        if (x == s.x2 && p == pixels + size_t(s.y2) * size_t(stride) + size_t(s.x2)) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx, p += sx;
        if (e2 <= dx) err += dx, p += sy;
    }
}

void BareLines(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    long outside = 0;
    std::vector<std::vector<Segment>> ticks = BurstSegments(width, height, outside);
    // Moved onto a canvas that holds every segment whole.
    int left = 0, top = 0, right = width - 1, bottom = height - 1;
    for (const auto& t : ticks)
        for (const Segment& s : t) {
            left = std::min({left, s.x1, s.x2}), right = std::max({right, s.x1, s.x2});
            top = std::min({top, s.y1, s.y2}), bottom = std::max({bottom, s.y1, s.y2});
        }
    for (auto& t : ticks)
        for (Segment& s : t) s.x1 -= left, s.x2 -= left, s.y1 -= top, s.y2 -= top;
    const int stride = right - left + 1;
    std::vector<uint32_t> pixels(size_t(stride) * size_t(bottom - top + 1), 0xFF000000u);
    AdviseLargePages(pixels.data(), pixels.size() * sizeof(uint32_t)); // the same pages as the sky's
    size_t tick = 0, segments = 0;
    for (auto _ : state) {
        for (const Segment& s : ticks[tick]) BareLine(pixels.data(), stride, s, 0xFFFFFFFFu);
        segments += ticks[tick].size();
        tick = (tick + 1) % ticks.size();
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = benchmark::Counter(double(segments), benchmark::Counter::kAvgIterations);
    state.counters["outside"] = double(outside) / double(ticks.size());
}

} // namespace

BENCHMARK(BurstTick)->Args({400, 300})->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLines)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
