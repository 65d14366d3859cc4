// velmora-render's speed on the whole standard show at 800 x 600: the frames themselves (every
// design, every turn, drawn by the night sky's ticks) against the show's real playing time, and
// the encoders' share apart: PNG frames (in memory, and to a folder as --frames writes them) and
// one animated WebP, as --anim writes it on worker threads and, for comparison in the same run, as
// libwebp's own animation encoder writes it on one thread (how --anim worked before); and the whole
// run of velmora-render --shell --video to WebM (VP9 and Opus) at the same size, sound included.
//     render_bench [--benchmark_filter=...] [SHOW.tov]
#include "engine/globals.h"
#include "store/show_file.h"
#include "tools/render/firework_frames.h"
#include "tools/render/frame_folder.h"
#include "tools/render/output_file.h"
#include "tools/render/png_write.h"
#include "tools/render/render_run.h"
#include "tools/render/webp_anim.h"
#include "tools/render/work_queue.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include <webp/encode.h>
#include <webp/mux.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

std::string BenchShowPath = VELMORA_STANDARD_SHOW;
constexpr int Width = 800, Height = 600;

int LastNumber() {
    return std::clamp<int>(ShowHeader.LastNo, 0, FireworkCount - 1);
}

// Plays every firework of the show; `frame` sees each frame. Returns the show's playing time in s.
template <typename F> double PlayShow(F&& frame) {
    double showMs = 0;
    for (int n = 0; n <= LastNumber(); ++n)
        PlayFirework(n, Width, Height, 1, true, [&](const QImage& sky, const FrameInfo& info) {
            showMs += info.durationMs;
            frame(sky, info);
            return true;
        });
    return showMs / 1000;
}

// x_realtime: seconds of show per second of work, the factor over real time.
void Report(benchmark::State& state, double showSeconds, long frames) {
    state.counters["frames"] = double(frames);
    state.counters["show_s"] = showSeconds;
    state.counters["x_realtime"] =
        benchmark::Counter(showSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frames_per_s"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

double FileKilobytes(const std::string& path) {
    double kB = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        kB = double(std::ftell(f)) / 1000;
        std::fclose(f);
    }
    return kB;
}

void BM_ShowFrames(benchmark::State& state) {
    double showSeconds = 0;
    long frames = 0;
    for (auto _ : state) {
        frames = 0;
        showSeconds = PlayShow([&](const QImage& sky, const FrameInfo&) {
            benchmark::DoNotOptimize(sky.constBits());
            ++frames;
        });
    }
    Report(state, showSeconds, frames);
}

void BM_ShowToPngFrames(benchmark::State& state) {
    double showSeconds = 0;
    long frames = 0;
    std::vector<uint8_t> bytes;
    std::string error;
    size_t total = 0;
    for (auto _ : state) {
        frames = 0;
        total = 0;
        showSeconds = PlayShow([&](const QImage& sky, const FrameInfo&) {
            EncodePng(sky, bytes, error);
            total += bytes.size();
            ++frames;
        });
    }
    Report(state, showSeconds, frames);
    state.counters["png_kB"] = double(total) / 1000;
}

// What --frames does: PNG files written to a folder by the worker threads.
void BM_ShowToPngFolder(benchmark::State& state) {
    double showSeconds = 0;
    long frames = 0;
    const QString dir = QDir::temp().filePath("velmora-render-bench-frames");
    QDir().mkpath(dir);
    for (auto _ : state) {
        WorkQueue queue;
        WorkQueueStart(queue, 0, WorkQueueDepthFor(0, size_t(Width) * Height * 4));
        FrameFolder folder;
        FrameFolderOpen(folder, dir.toStdString(), queue);
        frames = 0;
        showSeconds = PlayShow([&](const QImage& sky, const FrameInfo& info) {
            FrameFolderAdd(folder, sky, info);
            ++frames;
        });
        std::string error;
        if (!FrameFolderClose(folder, error)) state.SkipWithError(error.c_str());
    }
    Report(state, showSeconds, frames);
    state.counters["threads"] = EncoderThreads();
    QDir(dir).removeRecursively();
}

void BM_ShowToAnimatedWebP(benchmark::State& state) {
    double showSeconds = 0;
    long frames = 0;
    const std::string out = QDir::temp().filePath("velmora-render-bench.webp").toStdString();
    for (auto _ : state) {
        WorkQueue queue;
        WorkQueueStart(queue, 0, WorkQueueDepthFor(0, size_t(Width) * Height * 4));
        WebPAnim anim;
        WebPAnimBegin(anim, Width, Height, queue);
        frames = 0;
        showSeconds = PlayShow([&](const QImage& sky, const FrameInfo& info) {
            WebPAnimAdd(anim, sky, info.durationMs);
            ++frames;
        });
        WebPAnimFinish(anim, out);
    }
    Report(state, showSeconds, frames);
    state.counters["webp_kB"] = FileKilobytes(out);
    state.counters["threads"] = EncoderThreads();
    std::remove(out.c_str());
}

// The reference: libwebp's WebPAnimEncoder with the settings --anim used before, every frame
// encoded on the playing thread.
void BM_ShowToAnimatedWebPOneThreadBefore(benchmark::State& state) {
    double showSeconds = 0;
    long frames = 0;
    const std::string out = QDir::temp().filePath("velmora-render-bench-before.webp").toStdString();
    for (auto _ : state) {
        WebPAnimEncoderOptions options;
        WebPAnimEncoderOptionsInit(&options);
        options.anim_params.loop_count = 0;
        options.anim_params.bgcolor = 0xFF000000;
        options.allow_mixed = 0;
        options.minimize_size = 0;
        options.kmin = 0;
        options.kmax = 0;
        WebPAnimEncoder* encoder = WebPAnimEncoderNew(Width, Height, &options);
        WebPConfig config;
        WebPConfigInit(&config);
        config.lossless = 1;
        config.quality = 0;
        config.method = 0;
        config.exact = 1;
        double elapsedMs = 0;
        frames = 0;
        showSeconds = PlayShow([&](const QImage& sky, const FrameInfo& info) {
            WebPPicture picture;
            WebPPictureInit(&picture);
            picture.use_argb = 1;
            picture.width = Width;
            picture.height = Height;
            WebPPictureImportBGRX(&picture, sky.constBits(), int(sky.bytesPerLine()));
            WebPAnimEncoderAdd(encoder, &picture, int(std::llround(elapsedMs)), &config);
            WebPPictureFree(&picture);
            elapsedMs += info.durationMs;
            ++frames;
        });
        WebPAnimEncoderAdd(encoder, nullptr, int(std::llround(elapsedMs)), nullptr);
        WebPData data;
        WebPDataInit(&data);
        WebPAnimEncoderAssemble(encoder, &data);
        if (FILE* f = std::fopen(out.c_str(), "wb")) {
            std::fwrite(data.bytes, 1, data.size, f);
            std::fclose(f);
        }
        WebPDataClear(&data);
        WebPAnimEncoderDelete(encoder);
    }
    Report(state, showSeconds, frames);
    state.counters["webp_kB"] = FileKilobytes(out);
    std::remove(out.c_str());
}

// The tool's own run, from the show file to the finished file: the ticks twice (the time line and
// sound track first, then the pictures), the converter and encoder threads, the muxer.
void BM_ShowToVideoWebM(benchmark::State& state) {
    RenderOptions options;
    options.showPath = BenchShowPath;
    options.shell = true;
    options.width = Width;
    options.height = Height;
    options.videoPath = QDir::temp().filePath("velmora-render-bench.webm").toStdString();
    for (auto _ : state) {
        std::ostringstream messages;
        if (RunRender(options, messages, false) != 0) state.SkipWithError(messages.str().c_str());
    }
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, options.videoPath.c_str(), nullptr, nullptr) == 0) {
        if (avformat_find_stream_info(format, nullptr) >= 0) {
            const double seconds = double(format->duration) / AV_TIME_BASE;
            state.counters["video_s"] = seconds;
            state.counters["x_realtime"] =
                benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
        }
        avformat_close_input(&format);
    }
    state.counters["webm_kB"] = FileKilobytes(options.videoPath);
    std::remove(options.videoPath.c_str());
}

BENCHMARK(BM_ShowFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShowToPngFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ShowToPngFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ShowToAnimatedWebPOneThreadBefore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ShowToAnimatedWebP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ShowToVideoWebM)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) BenchShowPath = argv[1];
    if (!ReadShowFile(BenchShowPath).ok()) {
        std::fprintf(stderr, "render_bench: cannot read the show %s\n", BenchShowPath.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
