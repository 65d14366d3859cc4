// Animated WebP: each frame is stored as the rectangle that changed since the frame before, its
// unchanged pixels transparent, so that it depends on nothing but those two frames. That lets
// worker threads encode frames in any order; libwebp's mux then strings them together in order.
#include "tools/render/webp_anim.h"

#include "tools/common/tool_output.h"
#include "tools/render/work_queue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

struct FrameJob {
    long index = 0;
    QImage previous, current; // previous is null for the first frame
};

// One frame as stored; `same` frames are not stored but lengthen the stored frame before them.
struct EncodedFrame {
    bool done = false;
    bool same = false;
    int x = 0, y = 0;
    std::vector<uint8_t> bytes;
};

} // namespace

struct WebPAnimWork {
    WorkQueue* queue = nullptr;
    WorkGroup encoding; // the frames handed to the workers and not yet encoded
    std::mutex lock;
    bool failed = false;
    std::string error;                // the first failure
    std::deque<EncodedFrame> encoded; // by frame index; a deque, so that growing it moves nothing
    std::vector<double> startMs;      // by frame index
    QImage last;                      // the frame handed in last
};

namespace {

int RoundMs(double ms) {
    return int(std::llround(ms));
}

// Fastest lossless effort: the frames are black skies with thin strokes, which compress well at
// any effort. One thread per frame, so the bytes never depend on the machine.
void SetUpConfig(WebPConfig& config) {
    WebPConfigInit(&config);
    config.lossless = 1;
    config.quality = 0;
    config.method = 0;
    config.exact = 1;
    config.thread_level = 0;
}

// The smallest rectangle holding every pixel that differs, with its left and top edges on even
// pixels as the format stores them. False when the frames are the same.
bool ChangedRect(const QImage& a, const QImage& b, QRect& rect) {
    const int w = a.width(), h = a.height();
    const size_t rowBytes = size_t(w) * 4;
    int top = 0;
    while (top < h && std::memcmp(a.constScanLine(top), b.constScanLine(top), rowBytes) == 0) ++top;
    if (top == h) return false;
    int bottom = h - 1;
    while (std::memcmp(a.constScanLine(bottom), b.constScanLine(bottom), rowBytes) == 0) --bottom;
    int left = w, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uint32_t* ra = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const uint32_t* rb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        int x = 0;
        while (x < left && ra[x] == rb[x]) ++x;
        left = std::min(left, x);
        int r = w - 1;
        while (r > right && ra[r] == rb[r]) --r;
        right = std::max(right, r);
    }
    left &= ~1;
    top &= ~1;
    rect = QRect(left, top, right - left + 1, bottom - top + 1);
    return true;
}

bool EncodeFrame(const FrameJob& job, EncodedFrame& out) {
    QRect rect(0, 0, job.current.width(), job.current.height());
    if (!job.previous.isNull() && !ChangedRect(job.previous, job.current, rect)) {
        out.same = true;
        return true;
    }
    // Unchanged pixels transparent: the frame is blended over the one before, which shows there.
    std::vector<uint32_t> argb(size_t(rect.width()) * size_t(rect.height()));
    for (int y = 0; y < rect.height(); ++y) {
        const uint32_t* cur =
            reinterpret_cast<const uint32_t*>(job.current.constScanLine(rect.y() + y)) + rect.x();
        uint32_t* row = argb.data() + size_t(y) * size_t(rect.width());
        if (job.previous.isNull()) {
            for (int x = 0; x < rect.width(); ++x) row[x] = cur[x] | 0xFF000000u;
        } else {
            const uint32_t* prev =
                reinterpret_cast<const uint32_t*>(job.previous.constScanLine(rect.y() + y)) + rect.x();
            for (int x = 0; x < rect.width(); ++x) row[x] = prev[x] == cur[x] ? 0 : cur[x] | 0xFF000000u;
        }
    }

    WebPConfig config;
    SetUpConfig(config);
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return false;
    picture.use_argb = 1;
    picture.width = rect.width();
    picture.height = rect.height();
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    // 0xAARRGGBB per pixel is B, G, R, A in memory on a little-endian machine.
    bool ok =
        WebPPictureImportBGRA(&picture, reinterpret_cast<const uint8_t*>(argb.data()), rect.width() * 4) &&
        WebPEncode(&config, &picture);
    if (ok) out.bytes.assign(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    out.x = rect.x();
    out.y = rect.y();
    return ok;
}

// One frame, on a worker: into its place among the frames encoded.
void EncodeJob(WebPAnimWork& work, const FrameJob& job) {
    {
        std::lock_guard<std::mutex> hold(work.lock);
        if (work.failed) return; // the frames still queued are not wanted
    }
    EncodedFrame frame;
    const bool ok = EncodeFrame(job, frame);
    std::lock_guard<std::mutex> hold(work.lock);
    if (!ok && !work.failed) {
        work.failed = true;
        work.error = "a frame could not be encoded (out of memory?)";
    }
    frame.done = true;
    work.encoded[size_t(job.index)] = std::move(frame);
}

// Waits for every frame handed in; false if any failed.
bool StopEncoders(WebPAnimWork& work) {
    WorkGroupWait(work.encoding);
    std::lock_guard<std::mutex> hold(work.lock);
    return !work.failed;
}

} // namespace

WebPAnim::~WebPAnim() {
    WebPAnimDiscard(*this);
}

bool WebPAnimBegin(WebPAnim& anim, int width, int height, WorkQueue& queue) {
    WebPAnimDiscard(anim);
    anim.width = width;
    anim.height = height;
    anim.elapsedMs = 0;
    anim.frames = 0;
    anim.error.clear();
    if (WebPGetEncoderVersion() < 0x000500 || WebPGetMuxVersion() < 0x000500) {
        anim.error = "this libwebp is older than the one the tool was built with";
        return false;
    }
    anim.work = new WebPAnimWork;
    anim.work->queue = &queue;
    return true;
}

bool WebPAnimAdd(WebPAnim& anim, const QImage& frame, double durationMs) {
    WebPAnimWork* work = anim.work;
    if (!work) return false;
    if (frame.width() != anim.width || frame.height() != anim.height ||
        frame.format() != QImage::Format_RGB32) {
        anim.error = "a frame of the wrong size or format";
        return false;
    }
    FrameJob job;
    job.index = anim.frames;
    job.previous = work->last;
    job.current = frame.copy(); // a deep copy: the sky is drawn on again at the next tick
    if (job.current.isNull()) {
        anim.error = "out of memory for a frame";
        return false;
    }
    work->last = job.current;

    {
        std::lock_guard<std::mutex> hold(work->lock);
        if (work->failed) {
            anim.error = work->error;
            return false;
        }
        work->encoded.emplace_back();
        work->startMs.push_back(anim.elapsedMs);
    }
    WorkQueuePush(*work->queue, work->encoding, [work, job = std::move(job)] { EncodeJob(*work, job); });
    anim.elapsedMs += durationMs;
    ++anim.frames;
    return true;
}

bool WebPAnimFinish(WebPAnim& anim, const std::string& path) {
    WebPAnimWork* work = anim.work;
    if (!work) return false;
    if (!StopEncoders(*work)) {
        anim.error = work->error;
        WebPAnimDiscard(anim);
        return false;
    }

    WebPMux* mux = WebPMuxNew();
    bool ok = mux && WebPMuxSetCanvasSize(mux, anim.width, anim.height) == WEBP_MUX_OK;
    WebPMuxAnimParams params;
    params.bgcolor = 0xFF000000;
    params.loop_count = 0; // forever
    ok = ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
    const size_t count = work->encoded.size();
    for (size_t k = 0; ok && k < count;) {
        size_t next = k + 1;
        while (next < count && work->encoded[next].same) ++next;
        const double endMs = next < count ? work->startMs[next] : anim.elapsedMs;
        const EncodedFrame& f = work->encoded[k];
        WebPMuxFrameInfo info;
        std::memset(&info, 0, sizeof info);
        info.bitstream.bytes = f.bytes.data();
        info.bitstream.size = f.bytes.size();
        info.x_offset = f.x;
        info.y_offset = f.y;
        info.duration = RoundMs(endMs) - RoundMs(work->startMs[k]);
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = k == 0 ? WEBP_MUX_NO_BLEND : WEBP_MUX_BLEND;
        ok = WebPMuxPushFrame(mux, &info, 0) == WEBP_MUX_OK; // the bytes stay ours until assembled
        k = next;
    }
    WebPData data;
    WebPDataInit(&data);
    ok = ok && count > 0 && WebPMuxAssemble(mux, &data) == WEBP_MUX_OK;
    if (!ok)
        anim.error = "the animation could not be assembled (out of memory?)";
    else
        ok = WriteToolOutput(path, data.bytes, data.size, anim.error);
    WebPDataClear(&data);
    if (mux) WebPMuxDelete(mux);
    WebPAnimDiscard(anim);
    return ok;
}

void WebPAnimDiscard(WebPAnim& anim) {
    if (!anim.work) return;
    {
        std::lock_guard<std::mutex> hold(anim.work->lock);
        anim.work->failed = true; // the frames still queued are not wanted
    }
    StopEncoders(*anim.work);
    delete anim.work;
    anim.work = nullptr;
}
