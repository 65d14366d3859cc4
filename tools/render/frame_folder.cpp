// PNG frames written by worker threads: each file is independent of the others, and encoding
// takes a hundred times longer than playing the turn it shows.
#include "tools/render/frame_folder.h"

#include "tools/common/tool_output.h"
#include "tools/render/output_file.h"

#include <QDir>
#include <charconv>
#include <cstdio>

namespace {

std::string InFolder(const std::string& dir, const std::string& file) {
    return QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(file)).toStdString();
}

void WriteFrames(FrameFolder& folder) {
    std::unique_lock<std::mutex> hold(folder.lock);
    for (;;) {
        folder.jobReady.wait(hold, [&] { return folder.closing || !folder.jobs.empty(); });
        if (folder.jobs.empty()) return; // closing, and nothing left
        FrameJob job = std::move(folder.jobs.front());
        folder.jobs.pop_front();
        folder.jobTaken.notify_all();
        const bool skip = folder.failed;
        hold.unlock();
        std::string error;
        const bool ok = skip || WritePng(job.path, job.image, error);
        hold.lock();
        if (!ok && !folder.failed) {
            folder.failed = true;
            folder.error = error;
        }
    }
}

} // namespace

std::string FrameFileName(long frameIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "%05ld.png", frameIndex);
    return name;
}

void FrameFolderOpen(FrameFolder& folder, const std::string& dir, int threads) {
    folder.dir = dir;
    folder.index << "ffconcat version 1.0\n";
    if (threads <= 0) threads = EncoderThreads();
    for (int i = 0; i < threads; ++i) folder.writers.emplace_back(WriteFrames, std::ref(folder));
}

bool FrameFolderAdd(FrameFolder& folder, const QImage& sky, const FrameInfo& info) {
    const std::string file = FrameFileName(folder.frames);
    // A point whatever the locale (printf would write 0,109890 under a German one, which ffmpeg refuses).
    char duration[32];
    const auto written = std::to_chars(duration, duration + sizeof duration - 1, info.durationMs / 1000,
                                       std::chars_format::fixed, 6);
    if (written.ec != std::errc()) { // a duration beyond any clock's; never written half
        std::lock_guard<std::mutex> hold(folder.lock);
        folder.failed = true;
        folder.error = "a frame's duration is out of range";
        return false;
    }
    *written.ptr = '\0';
    folder.index << "# firework " << info.number << (info.shell ? ", shell tick " : ", turn ") << info.turn
                 << "\nfile " << file << "\nduration " << duration << "\n";
    ++folder.frames;

    FrameJob job{sky.copy(), InFolder(folder.dir, file)};
    std::unique_lock<std::mutex> hold(folder.lock);
    const size_t depth = 2 * folder.writers.size();
    folder.jobTaken.wait(hold, [&] { return folder.failed || folder.jobs.size() < depth; });
    if (folder.failed) return false;
    folder.jobs.push_back(std::move(job));
    folder.jobReady.notify_one();
    return true;
}

bool FrameFolderClose(FrameFolder& folder, std::string& error) {
    {
        std::lock_guard<std::mutex> hold(folder.lock);
        folder.closing = true;
    }
    folder.jobReady.notify_all();
    for (std::thread& t : folder.writers) t.join();
    folder.writers.clear();
    if (folder.failed) {
        error = folder.error;
        return false;
    }
    const std::string text = folder.index.str();
    return WriteToolOutput(InFolder(folder.dir, "frames.ffconcat"), text.data(), text.size(), error);
}
