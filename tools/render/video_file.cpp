// The video writer: the run's workers turn skies into encoder pictures (nearest-neighbour scale,
// then BT.709 YUV 4:2:0, or planar RGB when lossless), and one encoding thread hands each picture
// to the video encoder once per frame it covers, the sound track alongside, to the muxer. The
// muxer writes through callbacks of ours, so that every write is checked.
//
// Sections: the work of one video (VideoWork); output callbacks (writes, seeks, MP4's read-back);
// encoders (video and sound codecs); conversion on the workers; encoding (the encoding thread, the
// sound alongside); the output place and the muxer; VideoBegin, VideoAdd, VideoFinish, VideoDiscard.
#include "tools/render/video_file.h"

#include "tools/common/tool_output.h"
#include "tools/render/video_sound.h"
#include "tools/render/work_queue.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

struct ReadyPicture {
    AVFrame* frame = nullptr;
    int64_t firstFrame = 0, frames = 0;
};

// The video encoders' own thread counts are fixed, not taken from the machine (as EncoderThreads()
// is for the pictures), so that the same options give the same file everywhere.
constexpr int VideoEncoderThreads = 8;
constexpr size_t MaxQueuedBytes = size_t(512) << 20;

// A scaler and its buffer, used by one worker at a time.
struct Converter {
    SwsContext* sws = nullptr;
    std::vector<uint32_t> scaled;
};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

struct VideoWork {
    VideoSettings settings;
    int width = 0, height = 0; // of the video
    int64_t totalFrames = 0;

    // The output: a temporary file beside the target, or the target itself when it is a stream.
    ToolOutput output;
    bool stream = false;
    std::string writeError; // set by the write callback, a whole message
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* videoCodec = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* audioFrame = nullptr;
    std::vector<float> left, right;
    int64_t audioNext = 0; // the next sample to encode

    WorkQueue* queue = nullptr;
    WorkGroup converting; // the pictures handed to the workers and not yet converted
    std::thread encoder;
    std::mutex lock;
    std::condition_variable progress;
    std::vector<Converter*> idleConverters; // made as the workers need them
    std::map<long, ReadyPicture> ready;
    long added = 0;   // pictures handed in
    long encoded = 0; // pictures done by the encoding thread
    size_t depth = 4; // pictures in flight at most
    bool closing = false;
    bool failed = false;
    std::string error; // the first failure
    std::atomic<int64_t> framesEncoded{0};
};

namespace {

// A message that names the file: the output writer's already do ("cannot write PATH: ...").
std::string Whole(const VideoWork& w, const std::string& why) {
    return why.rfind("cannot write ", 0) == 0 ? why : w.settings.path + ": " + why;
}

void Fail(VideoWork& w, const std::string& why) {
    std::lock_guard<std::mutex> hold(w.lock);
    if (!w.failed) w.error = why;
    w.failed = true;
    w.progress.notify_all();
}

// ---- Output callbacks ----

int WriteBytes(void* opaque, uint8_t* bytes, int size) {
    VideoWork& w = *static_cast<VideoWork*>(opaque);
    if (!w.writeError.empty()) return AVERROR(EIO);
    std::string error;
    if (!ToolOutputWrite(w.output, bytes, size_t(size), error)) {
        w.writeError = error;
        return AVERROR(EIO);
    }
    return size;
}

int64_t SeekIn(int fd, int64_t& position, int64_t offset, int whence) {
    struct stat st {};
    if (whence & AVSEEK_SIZE) return fstat(fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    whence &= ~AVSEEK_FORCE;
    if (position < 0) { // the writing side: the descriptor's own position
        const off_t at = ::lseek(fd, off_t(offset), whence);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }
    int64_t base = 0;
    if (whence == SEEK_CUR) base = position;
    if (whence == SEEK_END) {
        if (fstat(fd, &st) != 0) return AVERROR(errno);
        base = st.st_size;
    }
    if (base + offset < 0) return AVERROR(EINVAL);
    position = base + offset;
    return position;
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
    int64_t own = -1;
    return SeekIn(static_cast<VideoWork*>(opaque)->output.writer.fd, own, offset, whence);
}

// MP4's moov atom moves to the front after the fact: the muxer reads the file back through this.
struct ReadBack {
    int fd;
    int64_t position;
};

int ReadBytes(void* opaque, uint8_t* bytes, int size) {
    ReadBack& r = *static_cast<ReadBack*>(opaque);
    ssize_t n;
    do n = ::pread(r.fd, bytes, size_t(size), off_t(r.position));
    while (n < 0 && errno == EINTR);
    if (n < 0) return AVERROR(errno);
    if (n == 0) return AVERROR_EOF;
    r.position += n;
    return int(n);
}

int64_t ReadSeek(void* opaque, int64_t offset, int whence) {
    ReadBack& r = *static_cast<ReadBack*>(opaque);
    return SeekIn(r.fd, r.position, offset, whence);
}

// The temporary file may have no name (O_TMPFILE) and is open for writing only: it is read through
// the process's own link to its descriptor.
int OpenReadBack(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
    VideoWork& w = *static_cast<VideoWork*>(s->opaque);
    if ((flags & AVIO_FLAG_WRITE) || w.stream) return AVERROR(ENOSYS);
    const std::string self = "/proc/self/fd/" + std::to_string(w.output.writer.fd);
    const int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return AVERROR(errno);
    const int size = 1 << 16;
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(size));
    ReadBack* r = new ReadBack{fd, 0};
    *pb = buffer ? avio_alloc_context(buffer, size, 0, r, ReadBytes, nullptr, ReadSeek) : nullptr;
    if (!*pb) {
        av_free(buffer);
        ::close(fd);
        delete r;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int CloseReadBack(AVFormatContext*, AVIOContext* pb) {
    if (!pb) return 0;
    ReadBack* r = static_cast<ReadBack*>(pb->opaque);
    ::close(r->fd);
    delete r;
    av_freep(&pb->buffer);
    avio_context_free(&pb);
    return 0;
}

// ---- Encoders ----

bool OpenVideoCodec(VideoWork& w, std::string& why) {
    const bool h264 = w.settings.container == VideoContainer::Mp4;
    const AVCodec* codec = avcodec_find_encoder_by_name(h264 ? "libx264" : "libvpx-vp9");
    if (!codec) {
        why =
            std::string("this FFmpeg has no ") + (h264 ? "H.264 (libx264)" : "VP9 (libvpx-vp9)") + " encoder";
        return false;
    }
    AVCodecContext* c = w.videoCodec = avcodec_alloc_context3(codec);
    if (!c) return false;
    c->width = w.width;
    c->height = w.height;
    c->time_base = AVRational{1, w.settings.fps};
    c->framerate = AVRational{w.settings.fps, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->gop_size = 5 * w.settings.fps; // a key frame every 5 s, for seeking
    c->thread_count = VideoEncoderThreads;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (w.settings.lossless) {
        c->pix_fmt = AV_PIX_FMT_GBRP;
        c->colorspace = AVCOL_SPC_RGB;
        c->color_range = AVCOL_RANGE_JPEG;
    } else {
        // What browsers and phones play: 4:2:0, limited range, BT.709.
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_range = AVCOL_RANGE_MPEG;
    }
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    AVDictionary* options = nullptr;
    if (h264) {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "profile", "high", 0);
        av_dict_set(&options, "crf", "20", 0);
    } else {
        // Real-time speed with constant quality: the sky is black with thin strokes, cheap to code.
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "6", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "tile-columns", "2", 0);
        av_dict_set(&options, "lag-in-frames", "0", 0);
        if (w.settings.lossless) {
            av_dict_set(&options, "lossless", "1", 0);
        } else {
            c->bit_rate = 0;
            av_dict_set(&options, "crf", "30", 0);
        }
    }
    const int r = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (r < 0) {
        why = "the video encoder would not start (" + AvError(r) + ")";
        return false;
    }
    return true;
}

bool OpenAudioCodec(VideoWork& w, std::string& why) {
    const bool aac = w.settings.container == VideoContainer::Mp4;
    const AVCodec* codec = avcodec_find_encoder_by_name(aac ? "aac" : "libopus");
    if (!codec) {
        why = std::string("this FFmpeg has no ") + (aac ? "AAC" : "Opus (libopus)") + " encoder";
        return false;
    }
    AVCodecContext* c = w.audioCodec = avcodec_alloc_context3(codec);
    if (!c) return false;
    c->sample_rate = VideoSampleRate;
    c->time_base = AVRational{1, VideoSampleRate};
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&c->ch_layout, &stereo);
    c->bit_rate = aac ? 192000 : 128000;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The formats this track is filled in, best first.
    c->sample_fmt = AV_SAMPLE_FMT_NONE;
    for (AVSampleFormat wanted : {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16})
        for (const AVSampleFormat* f = codec->sample_fmts;
             f && *f != AV_SAMPLE_FMT_NONE && c->sample_fmt == AV_SAMPLE_FMT_NONE; ++f)
            if (*f == wanted) c->sample_fmt = wanted;
    if (c->sample_fmt == AV_SAMPLE_FMT_NONE) {
        why = "the audio encoder takes no sample format this tool makes";
        return false;
    }
    const int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) {
        why = "the audio encoder would not start (" + AvError(r) + ")";
        return false;
    }
    return true;
}

// ---- Conversion (on the workers) ----

AVFrame* Convert(VideoWork& w, Converter& cv, const QImage& sky) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) return nullptr;
    frame->format = w.videoCodec->pix_fmt;
    frame->width = w.width;
    frame->height = w.height;
    frame->color_range = w.videoCodec->color_range;
    frame->colorspace = w.videoCodec->colorspace;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    const int k = w.settings.scale;
    if (w.settings.lossless) {
        // Planar G, B, R: the sky's bytes moved, never computed, so nothing can change them.
        for (int y = 0; y < w.height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(sky.constScanLine(y / k));
            uint8_t* g = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
            uint8_t* b = frame->data[1] + ptrdiff_t(y) * frame->linesize[1];
            uint8_t* r = frame->data[2] + ptrdiff_t(y) * frame->linesize[2];
            for (int x = 0; x < w.width; ++x) {
                const uint32_t p = row[x / k];
                g[x] = uint8_t(p >> 8);
                b[x] = uint8_t(p);
                r[x] = uint8_t(p >> 16);
            }
        }
        return frame;
    }
    const uint8_t* src = sky.constBits();
    int srcStride = int(sky.bytesPerLine());
    if (k > 1) {
        cv.scaled.resize(size_t(w.width) * size_t(w.height));
        for (int y = 0; y < w.height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(sky.constScanLine(y / k));
            uint32_t* out = cv.scaled.data() + size_t(y) * size_t(w.width);
            for (int x = 0; x < w.width; ++x) out[x] = row[x / k];
        }
        src = reinterpret_cast<const uint8_t*>(cv.scaled.data());
        srcStride = w.width * 4;
    }
    if (!cv.sws) {
        cv.sws =
            sws_getContext(w.width, w.height, AV_PIX_FMT_BGR0, w.width, w.height, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        if (cv.sws) {
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(cv.sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        }
    }
    if (!cv.sws ||
        sws_scale(cv.sws, &src, &srcStride, 0, w.height, frame->data, frame->linesize) != w.height) {
        av_frame_free(&frame);
        return nullptr;
    }
    return frame;
}

void ConvertPicture(VideoWork& w, long seq, const QImage& sky, int64_t firstFrame, int64_t frames) {
    Converter* cv = nullptr;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        if (w.failed) return; // nothing queued is wanted any more
        if (!w.idleConverters.empty()) {
            cv = w.idleConverters.back();
            w.idleConverters.pop_back();
        }
    }
    if (!cv) cv = new (std::nothrow) Converter;
    AVFrame* frame = cv ? Convert(w, *cv, sky) : nullptr;
    std::lock_guard<std::mutex> hold(w.lock);
    if (cv) w.idleConverters.push_back(cv);
    if (!frame) {
        if (!w.failed) w.error = "a picture could not be converted for the encoder (out of memory?)";
        w.failed = true;
    } else {
        w.ready[seq] = ReadyPicture{frame, firstFrame, frames};
    }
    w.progress.notify_all();
}

// ---- Encoding (the encoding thread) ----

bool Drain(VideoWork& w, AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        int r = avcodec_receive_packet(codec, w.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            Fail(w, "the encoder failed (" + AvError(r) + ")");
            return false;
        }
        av_packet_rescale_ts(w.packet, codec->time_base, stream->time_base);
        w.packet->stream_index = stream->index;
        r = av_interleaved_write_frame(w.format, w.packet);
        if (r < 0) {
            Fail(w, w.writeError.empty() ? "the muxer failed (" + AvError(r) + ")" : w.writeError);
            return false;
        }
    }
}

bool Send(VideoWork& w, AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    const int r = avcodec_send_frame(codec, frame);
    if (r < 0) {
        Fail(w, "the encoder refused a frame (" + AvError(r) + ")");
        return false;
    }
    return Drain(w, codec, stream);
}

// The sound track's samples up to `until`, in whole encoder frames but for the last.
bool EncodeAudioUntil(VideoWork& w, int64_t until) {
    AVCodecContext* c = w.audioCodec;
    const int64_t total = int64_t(w.left.size());
    until = std::min(until, total);
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    while (w.audioNext < until && (until - w.audioNext >= frameSize || until == total)) {
        const int n = int(std::min<int64_t>(frameSize, total - w.audioNext));
        AVFrame* f = w.audioFrame;
        av_frame_unref(f);
        f->format = c->sample_fmt;
        f->sample_rate = c->sample_rate;
        av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
        // A short last frame only where the encoder takes one; otherwise it is padded with silence.
        f->nb_samples = (c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) ? n : frameSize;
        if (av_frame_get_buffer(f, 0) < 0) {
            Fail(w, "out of memory for the sound");
            return false;
        }
        av_samples_set_silence(f->data, 0, f->nb_samples, 2, c->sample_fmt);
        const float* l = w.left.data() + w.audioNext;
        const float* r = w.right.data() + w.audioNext;
        if (c->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            std::memcpy(f->data[0], l, size_t(n) * 4);
            std::memcpy(f->data[1], r, size_t(n) * 4);
        } else if (c->sample_fmt == AV_SAMPLE_FMT_FLT) {
            float* out = reinterpret_cast<float*>(f->data[0]);
            for (int i = 0; i < n; ++i) out[2 * i] = l[i], out[2 * i + 1] = r[i];
        } else {
            int16_t* out = reinterpret_cast<int16_t*>(f->data[0]);
            auto s16 = [](float v) { return int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); };
            for (int i = 0; i < n; ++i) out[2 * i] = s16(l[i]), out[2 * i + 1] = s16(r[i]);
        }
        f->pts = w.audioNext;
        w.audioNext += n;
        if (!Send(w, c, w.audioStream, f)) return false;
    }
    return true;
}

void EncodePictures(VideoWork& w) {
    AVFrame* shown = av_frame_alloc();
    int64_t nextFrame = 0;
    bool ok = shown != nullptr;
    if (!ok) Fail(w, "out of memory for the encoder");
    for (;;) {
        ReadyPicture picture;
        {
            std::unique_lock<std::mutex> hold(w.lock);
            w.progress.wait(hold, [&] {
                return w.failed || w.ready.count(w.encoded) || (w.closing && w.encoded == w.added);
            });
            if (w.failed || !ok) break;
            auto found = w.ready.find(w.encoded);
            if (found == w.ready.end()) break; // closing, all done
            picture = found->second;
            w.ready.erase(found);
        }
        // Every frame the picture covers is the same picture with its own time stamp.
        for (int64_t k = 0; ok && k < picture.frames; ++k) {
            ok = av_frame_ref(shown, picture.frame) == 0;
            if (!ok) {
                Fail(w, "out of memory for the encoder");
                break;
            }
            shown->pts = picture.firstFrame + k;
            ok = Send(w, w.videoCodec, w.videoStream, shown);
            av_frame_unref(shown);
            nextFrame = picture.firstFrame + k + 1;
            ok = ok && EncodeAudioUntil(w, nextFrame * VideoSampleRate / w.settings.fps);
            w.framesEncoded.store(nextFrame);
        }
        av_frame_free(&picture.frame);
        std::lock_guard<std::mutex> hold(w.lock);
        ++w.encoded;
        w.progress.notify_all();
        if (!ok) break;
    }
    av_frame_free(&shown);
    {
        std::lock_guard<std::mutex> hold(w.lock);
        if (w.failed || !ok) return;
    }
    if (nextFrame != w.totalFrames) {
        Fail(w, "the pictures cover " + std::to_string(nextFrame) + " frames, not " +
                    std::to_string(w.totalFrames));
        return;
    }
    if (EncodeAudioUntil(w, int64_t(w.left.size())) && Send(w, w.videoCodec, w.videoStream, nullptr))
        Send(w, w.audioCodec, w.audioStream, nullptr);
}

// ---- The output place ----

bool OpenOutput(VideoWork& w, std::string& why) {
    if (!ToolOutputBegin(w.output, w.settings.path, why)) return false;
    w.stream = w.output.writer.target.stream;
    if (w.stream && w.settings.container == VideoContainer::Mp4) {
        why = "cannot write " + w.settings.path +
              ": an MP4 file is finished by going back in it, which a "
              "device or a pipe cannot do (write .webm or .mkv there)";
        ToolOutputDiscard(w.output);
        return false;
    }
    return true;
}

bool OpenMuxer(VideoWork& w, std::string& why) {
    const char* name = w.settings.container == VideoContainer::Mp4    ? "mp4"
                       : w.settings.container == VideoContainer::WebM ? "webm"
                                                                      : "matroska";
    if (avformat_alloc_output_context2(&w.format, nullptr, name, w.settings.path.c_str()) < 0 || !w.format) {
        why = std::string("this FFmpeg cannot write ") + name;
        return false;
    }
    w.format->flags |= AVFMT_FLAG_BITEXACT | AVFMT_FLAG_CUSTOM_IO;
    w.format->opaque = &w;
    w.format->io_open = OpenReadBack;
    w.format->io_close2 = CloseReadBack;
    if (!OpenVideoCodec(w, why) || !OpenAudioCodec(w, why)) {
        if (why.empty()) why = "out of memory for the encoders";
        return false;
    }
    w.videoStream = avformat_new_stream(w.format, nullptr);
    w.audioStream = avformat_new_stream(w.format, nullptr);
    w.packet = av_packet_alloc();
    w.audioFrame = av_frame_alloc();
    if (!w.videoStream || !w.audioStream || !w.packet || !w.audioFrame ||
        avcodec_parameters_from_context(w.videoStream->codecpar, w.videoCodec) < 0 ||
        avcodec_parameters_from_context(w.audioStream->codecpar, w.audioCodec) < 0) {
        why = "out of memory for the muxer";
        return false;
    }
    w.videoStream->time_base = w.videoCodec->time_base;
    w.videoStream->avg_frame_rate = w.videoCodec->framerate;
    w.audioStream->time_base = w.audioCodec->time_base;

    const int size = 1 << 16;
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(size));
    w.io = buffer
               ? avio_alloc_context(buffer, size, 1, &w, nullptr, WriteBytes, w.stream ? nullptr : SeekBytes)
               : nullptr;
    if (!w.io) {
        av_free(buffer);
        why = "out of memory for the output";
        return false;
    }
    w.io->seekable = w.stream ? 0 : AVIO_SEEKABLE_NORMAL;
    w.format->pb = w.io;
    // The show's texts as the file's own tags, which players and ffprobe show.
    for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"title", w.settings.title},
                                     {"artist", w.settings.artist},
                                     {"comment", w.settings.comment}})
        if (!value.empty() && av_dict_set(&w.format->metadata, key, value.c_str(), 0) < 0) {
            why = "out of memory for the muxer";
            return false;
        }
    AVDictionary* options = nullptr;
    if (w.settings.container == VideoContainer::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    const int r = avformat_write_header(w.format, &options);
    av_dict_free(&options);
    if (r < 0) {
        why = w.writeError.empty() ? "the muxer would not start (" + AvError(r) + ")"
                                   : "cannot write " + w.settings.path + " (" + w.writeError + ")";
        return false;
    }
    return true;
}

void FreeWork(VideoWork* w) {
    if (!w) return;
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->closing = true;
        w->failed = true; // nothing queued is wanted any more
        w->progress.notify_all();
    }
    WorkGroupWait(w->converting);
    if (w->encoder.joinable()) w->encoder.join();
    for (auto& [seq, picture] : w->ready) av_frame_free(&picture.frame);
    for (Converter* cv : w->idleConverters) {
        sws_freeContext(cv->sws);
        delete cv;
    }
    avcodec_free_context(&w->videoCodec);
    avcodec_free_context(&w->audioCodec);
    av_packet_free(&w->packet);
    av_frame_free(&w->audioFrame);
    if (w->format) avformat_free_context(w->format);
    if (w->io) {
        av_freep(&w->io->buffer);
        avio_context_free(&w->io);
    }
    ToolOutputDiscard(w->output);
    delete w;
}

} // namespace

bool VideoContainerFor(const std::string& path, VideoContainer& container) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == "webm")
        container = VideoContainer::WebM;
    else if (suffix == "mkv")
        container = VideoContainer::Matroska;
    else if (suffix == "mp4")
        container = VideoContainer::Mp4;
    else
        return false;
    return true;
}

VideoFile::~VideoFile() {
    VideoDiscard(*this);
}

bool VideoBegin(VideoFile& video, const VideoSettings& settings, std::vector<float> left,
                std::vector<float> right, int64_t frames, WorkQueue& queue) {
    VideoDiscard(video);
    video.error.clear();
    av_log_set_level(AV_LOG_QUIET); // every failure is reported by the tool in its own words
    VideoWork* w = video.work = new VideoWork;
    w->queue = &queue;
    w->settings = settings;
    w->width = settings.skyWidth * settings.scale;
    w->height = settings.skyHeight * settings.scale;
    w->totalFrames = frames;
    w->left = std::move(left);
    w->right = std::move(right);
    std::string why;
    if (!OpenOutput(*w, why) || !OpenMuxer(*w, why)) {
        video.error = Whole(*w, why.empty() ? "cannot start the video" : why);
        VideoDiscard(video);
        return false;
    }
    const size_t pictureBytes = size_t(w->width) * size_t(w->height) * 4;
    const size_t fit = std::max<size_t>(2, MaxQueuedBytes / std::max<size_t>(pictureBytes, 1));
    w->depth = std::min<size_t>(2 * size_t(std::max(1, WorkQueueThreads(queue))), fit);
    w->encoder = std::thread(EncodePictures, std::ref(*w));
    return true;
}

bool VideoAdd(VideoFile& video, const QImage& sky, int64_t firstFrame, int64_t frames) {
    VideoWork* w = video.work;
    if (!w) return false;
    if (frames <= 0) return true; // shown for less than one frame at this rate
    if (sky.width() != w->settings.skyWidth || sky.height() != w->settings.skyHeight ||
        sky.format() != QImage::Format_RGB32) {
        video.error = Whole(*w, "a picture of the wrong size or format");
        return false;
    }
    long seq = 0;
    {
        std::unique_lock<std::mutex> hold(w->lock);
        w->progress.wait(hold, [&] { return w->failed || size_t(w->added - w->encoded) < w->depth; });
        if (w->failed) {
            video.error = Whole(*w, w->error);
            return false;
        }
        seq = w->added++;
    }
    WorkQueuePush(*w->queue, w->converting,
                  [w, seq, sky, firstFrame, frames] { ConvertPicture(*w, seq, sky, firstFrame, frames); });
    return true;
}

int64_t VideoFramesEncoded(const VideoFile& video) {
    return video.work ? video.work->framesEncoded.load() : 0;
}

bool VideoFinish(VideoFile& video, const std::function<bool()>& waiting) {
    VideoWork* w = video.work;
    if (!w) return false;
    {
        std::unique_lock<std::mutex> hold(w->lock);
        w->closing = true;
        w->progress.notify_all();
        while (!w->failed && w->encoded < w->added) {
            w->progress.wait_for(hold, std::chrono::milliseconds(100));
            if (waiting) {
                hold.unlock();
                const bool goOn = waiting();
                hold.lock();
                if (!goOn && !w->failed) {
                    w->error = "stopped before the end";
                    w->failed = true;
                    w->progress.notify_all();
                }
            }
        }
    }
    WorkGroupWait(w->converting);
    w->encoder.join();
    std::string why;
    if (w->failed) {
        why = w->error;
    } else {
        const int r = av_write_trailer(w->format);
        avio_flush(w->io);
        if (!w->writeError.empty())
            why = w->writeError;
        else if (r < 0 || w->io->error < 0)
            why = "the muxer could not finish (" + AvError(r < 0 ? r : w->io->error) + ")";
        else
            ToolOutputFinish(w->output, why);
    }
    video.error = why.empty() ? why : Whole(*w, why);
    VideoDiscard(video);
    return why.empty();
}

void VideoDiscard(VideoFile& video) {
    FreeWork(video.work);
    video.work = nullptr;
}
