// The --frames output: PNG files 00000.png, 00001.png, ... and frames.ffconcat with every
// frame's duration. Frames are encoded and written by the run's workers while the sky plays on.
#pragma once

#include "tools/render/firework_frames.h"
#include "tools/render/work_queue.h"

#include <QImage>
#include <mutex>
#include <sstream>
#include <string>

struct FrameFolder {
    std::string dir;
    WorkQueue* queue = nullptr;
    long frames = 0;          // frames handed in
    std::ostringstream index; // frames.ffconcat, in frame order
    WorkGroup writing;        // the frames handed to the workers and not yet written
    std::mutex lock;
    bool failed = false;
    std::string error; // the first failure

    FrameFolder() = default;
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;
    ~FrameFolder();
};

std::string FrameFileName(long frameIndex); // "00042.png"

// `dir` must exist; the PNG files are written by `queue`'s workers.
void FrameFolderOpen(FrameFolder& folder, const std::string& dir, WorkQueue& queue);
// False once any frame has failed to be written; the failure is in `error` after closing.
bool FrameFolderAdd(FrameFolder& folder, const QImage& sky, const FrameInfo& info);
// Waits for every frame, then writes frames.ffconcat. False (with `error`) if anything failed.
bool FrameFolderClose(FrameFolder& folder, std::string& error);
