// An animated WebP built frame by frame: lossless, so every frame keeps the sky's exact colours,
// looping forever, with each frame shown for its own duration. Frames are encoded by the run's
// workers.
#pragma once

#include <QImage>
#include <string>

struct WebPAnimWork; // the frames the workers have encoded
struct WorkQueue;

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

// The frames are encoded by `queue`'s workers; the file is the same for any number of them.
bool WebPAnimBegin(WebPAnim& anim, int width, int height, WorkQueue& queue);
// `frame` must be width x height in Format_RGB32. False once any frame has failed to encode.
bool WebPAnimAdd(WebPAnim& anim, const QImage& frame, double durationMs);
// Assembles the file and replaces `path` with it whole (a failed write leaves `path` as it was).
bool WebPAnimFinish(WebPAnim& anim, const std::string& path);
void WebPAnimDiscard(WebPAnim& anim);
