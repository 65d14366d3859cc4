// An animated WebP built frame by frame: lossless, so every frame keeps the sky's exact colours,
// looping forever, with each frame shown for its own duration. Frames are encoded on worker threads.
#pragma once

#include <QImage>
#include <string>

struct WebPAnimWork; // the worker threads and the frames they have encoded

struct WebPAnim {
    int width = 0, height = 0;
    double elapsedMs = 0; // start of the next frame; rounded only when passed on, so nothing drifts
    int frames = 0;
    std::string error;
    WebPAnimWork* work = nullptr;

    WebPAnim() = default;
    WebPAnim(const WebPAnim&) = delete;
    WebPAnim& operator=(const WebPAnim&) = delete;
    ~WebPAnim();
};

// `threads` 0 picks one per processor, at most 8. The file is the same for any number of threads.
bool WebPAnimBegin(WebPAnim& anim, int width, int height, int threads = 0);
// `frame` must be width x height in Format_RGB32. False once any frame has failed to encode.
bool WebPAnimAdd(WebPAnim& anim, const QImage& frame, double durationMs);
// Assembles the file and replaces `path` with it whole (a failed write leaves `path` as it was).
bool WebPAnimFinish(WebPAnim& anim, const std::string& path);
void WebPAnimDiscard(WebPAnim& anim);
