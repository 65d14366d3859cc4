// An animated WebP built frame by frame: lossless, so every frame keeps the sky's exact colours,
// looping forever, with each frame shown for its own duration.
#pragma once

#include <QImage>
#include <string>

struct WebPAnimEncoder;

struct WebPAnim {
    WebPAnimEncoder* encoder = nullptr;
    int width = 0, height = 0;
    double elapsedMs = 0; // start of the next frame; rounded only when passed on, so nothing drifts
    int frames = 0;
    std::string error;
};

bool WebPAnimBegin(WebPAnim& anim, int width, int height);
// `frame` must be width x height in Format_RGB32.
bool WebPAnimAdd(WebPAnim& anim, const QImage& frame, double durationMs);
// Assembles the file and replaces `path` with it whole (a failed write leaves `path` as it was).
bool WebPAnimFinish(WebPAnim& anim, const std::string& path);
void WebPAnimDiscard(WebPAnim& anim);
