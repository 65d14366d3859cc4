// Animated WebP through libwebp's WebPAnimEncoder.
#include "webp_anim.h"

#include "output_file.h"

#include <cmath>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

int RoundMs(double ms) {
    return int(std::llround(ms));
}

// Fastest lossless effort: the frames are black skies with thin strokes, which compress well at
// any effort, and the encoder already stores only the rectangle that changed from frame to frame.
void SetUpConfig(WebPConfig& config) {
    WebPConfigInit(&config);
    config.lossless = 1;
    config.quality = 0;
    config.method = 0;
    config.exact = 1;
    config.thread_level = 0; // one thread: the same bytes on every run
}

} // namespace

bool WebPAnimBegin(WebPAnim& anim, int width, int height) {
    WebPAnimDiscard(anim);
    anim = WebPAnim{};
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        anim.error = "this libwebp does not match the one the tool was built with";
        return false;
    }
    options.anim_params.loop_count = 0; // forever
    options.anim_params.bgcolor = 0xFF000000;
    options.allow_mixed = 0;
    options.minimize_size = 0;
    options.kmin = 0;
    options.kmax = 0;
    anim.encoder = WebPAnimEncoderNew(width, height, &options);
    if (!anim.encoder) {
        anim.error = "the WebP encoder could not start (out of memory?)";
        return false;
    }
    anim.width = width;
    anim.height = height;
    return true;
}

bool WebPAnimAdd(WebPAnim& anim, const QImage& frame, double durationMs) {
    if (!anim.encoder) return false;
    WebPConfig config;
    SetUpConfig(config);
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return false;
    picture.use_argb = 1;
    picture.width = anim.width;
    picture.height = anim.height;
    // Format_RGB32 is 0xFFRRGGBB per pixel: B, G, R, X in memory on a little-endian machine.
    bool ok = frame.width() == anim.width && frame.height() == anim.height &&
              frame.format() == QImage::Format_RGB32 &&
              WebPPictureImportBGRX(&picture, frame.constBits(), int(frame.bytesPerLine()));
    ok = ok && WebPAnimEncoderAdd(anim.encoder, &picture, RoundMs(anim.elapsedMs), &config);
    if (!ok) {
        const char* why = WebPAnimEncoderGetError(anim.encoder);
        anim.error = why && *why ? why : "a frame could not be encoded";
    }
    WebPPictureFree(&picture);
    anim.elapsedMs += durationMs;
    anim.frames += ok;
    return ok;
}

bool WebPAnimFinish(WebPAnim& anim, const std::string& path) {
    if (!anim.encoder) return false;
    bool ok = WebPAnimEncoderAdd(anim.encoder, nullptr, RoundMs(anim.elapsedMs), nullptr);
    WebPData data;
    WebPDataInit(&data);
    ok = ok && WebPAnimEncoderAssemble(anim.encoder, &data);
    if (!ok) {
        const char* why = WebPAnimEncoderGetError(anim.encoder);
        anim.error = why && *why ? why : "the animation could not be assembled";
    } else {
        ok = WriteWholeFile(path, data.bytes, data.size, anim.error);
    }
    WebPDataClear(&data);
    WebPAnimDiscard(anim);
    return ok;
}

void WebPAnimDiscard(WebPAnim& anim) {
    if (anim.encoder) WebPAnimEncoderDelete(anim.encoder);
    anim.encoder = nullptr;
}
