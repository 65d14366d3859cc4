// PNG frames written by the run's workers: each file is independent of the others, and encoding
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

} // namespace

std::string FrameFileName(long frameIndex) {
    char name[32];
    std::snprintf(name, sizeof name, "%05ld.png", frameIndex);
    return name;
}

FrameFolder::~FrameFolder() {
    WorkGroupWait(writing); // the workers write into this folder's state
}

void FrameFolderOpen(FrameFolder& folder, const std::string& dir, WorkQueue& queue) {
    folder.dir = dir;
    folder.queue = &queue;
    folder.index << "ffconcat version 1.0\n";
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

    {
        std::lock_guard<std::mutex> hold(folder.lock);
        if (folder.failed) return false;
    }
    WorkQueuePush(*folder.queue, folder.writing,
                  [&folder, image = sky.copy(), path = InFolder(folder.dir, file)] {
                      {
                          std::lock_guard<std::mutex> hold(folder.lock);
                          if (folder.failed) return; // nothing more is wanted
                      }
                      std::string error;
                      if (WritePng(path, image, error)) return;
                      std::lock_guard<std::mutex> hold(folder.lock);
                      if (!folder.failed) folder.error = error;
                      folder.failed = true;
                  });
    return true;
}

bool FrameFolderClose(FrameFolder& folder, std::string& error) {
    WorkGroupWait(folder.writing);
    if (folder.failed) {
        error = folder.error;
        return false;
    }
    const std::string text = folder.index.str();
    return WriteToolOutput(InFolder(folder.dir, "frames.ffconcat"), text.data(), text.size(), error);
}
