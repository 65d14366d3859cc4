// The --frames output: PNG files 00000.png, 00001.png, ... and frames.ffconcat with every
// frame's duration. Frames are encoded and written by a few threads while the sky plays on.
#pragma once

#include "tools/render/firework_frames.h"

#include <QImage>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct FrameJob {
    QImage image; // a deep copy of the sky
    std::string path;
};

struct FrameFolder {
    std::string dir;
    long frames = 0;          // frames handed in
    std::ostringstream index; // frames.ffconcat, in frame order
    std::vector<std::thread> writers;
    std::mutex lock;
    std::condition_variable jobReady, jobTaken;
    std::deque<FrameJob> jobs; // bounded, so that memory stays a few frames deep
    bool closing = false;
    bool failed = false;
    std::string error; // the first failure
};

std::string FrameFileName(long frameIndex); // "00042.png"

// `dir` must exist. `threads` 0 picks one per processor, at most 8.
void FrameFolderOpen(FrameFolder& folder, const std::string& dir, int threads = 0);
// False once any frame has failed to be written; the failure is in `error` after closing.
bool FrameFolderAdd(FrameFolder& folder, const QImage& sky, const FrameInfo& info);
// Waits for every frame, then writes frames.ffconcat. False (with `error`) if anything failed.
bool FrameFolderClose(FrameFolder& folder, std::string& error);
