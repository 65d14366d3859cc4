// Music decoding through FFmpeg's libraries: the demuxer finds the stream, the decoder makes
// frames, libswresample turns each into interleaved stereo floats at the wanted rate.
#include "music/music_audio.h"

#include "music/music_libraries.h"
#include "store/file_result.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns a music file into stereo floats held in memory, and separately hashes a file's bytes.
// DecodeMusic refuses by size and kind before it loads FFmpeg, then feeds packets to the decoder;
// Drain takes out the frames and Append resamples each onto the caller's track. One Decoding value
// carries the borrowed FFmpeg objects and the length limit through these steps. Every FFmpeg call
// goes through the Av table, so LoadFfmpeg must have succeeded first.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { Av.avformat_close_input(&f); }
};
// FFmpeg's free functions take the address of a pointer and null it; here that clears only the
// parameter's copy, which is enough because the unique_ptr is letting go of it.
struct CodecCloser {
    void operator()(AVCodecContext* c) const { Av.avcodec_free_context(&c); }
};
struct ResamplerCloser {
    void operator()(SwrContext* s) const { Av.swr_free(&s); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { Av.av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { Av.av_packet_free(&p); }
};

// Borrows what DecodeMusic owns, so it must not outlive that call.
struct Decoding {
    AVCodecContext* codec;
    SwrContext* resampler;
    AVFrame* frame;
    MusicAudio& audio;
    // Counted in frames at the output rate, not in floats: 1800 s at 48000 Hz is 86,400,000.
    int64_t longestFrames;
    bool tooLong = false;
};

// Converts one decoded frame (or, with null, what the resampler still holds) onto the end of the
// track. False when the track has grown past its limit or the resampler failed.
bool Append(Decoding& d, const AVFrame* frame) {
    const int in = frame ? frame->nb_samples : 0;
    // An upper bound per channel that includes samples the resampler still holds, so the buffer is
    // grown to it and cut back afterwards. With room for 1120 and 1100 made, the vector grows by
    // 2240 floats and keeps 2200 of them.
    const int room = Av.swr_get_out_samples(d.resampler, in);
    if (room < 0) return false;
    if (room == 0) return true;
    const size_t start = d.audio.samples.size();
    d.audio.samples.resize(start + size_t(room) * 2);
    // Interleaved output has a single plane, hence one pointer. It is taken after the resize,
    // which may move the buffer.
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(d.audio.samples.data() + start)};
    const int made = Av.swr_convert(d.resampler, out, room,
                                    frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, in);
    if (made < 0) {
        d.audio.samples.resize(start);
        return false;
    }
    d.audio.samples.resize(start + size_t(made) * 2);
    // Checked after every frame, so a file that gives no length or a false one still stops soon
    // after the limit.
    if (d.audio.Frames() > d.longestFrames) {
        d.tooLong = true;
        return false;
    }
    return true;
}

// Takes every frame the decoder has ready. False on a decoding failure or a track too long.
bool Drain(Decoding& d) {
    for (;;) {
        const int got = Av.avcodec_receive_frame(d.codec, d.frame);
        // Neither is a failure: EAGAIN means the decoder wants another packet, EOF that it has
        // been flushed empty.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        const bool appended = Append(d, d.frame);
        // Released before the result is looked at, so the frame is given back on failure too.
        Av.av_frame_unref(d.frame);
        if (!appended) return false;
    }
}

} // namespace

bool DecodeMusic(const std::string& path, int rate, MusicAudio& audio, std::string& why) {
    // Emptied first, so that every early return leaves no earlier track behind.
    audio = MusicAudio();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        why = FileErrorText(FileErrorFromErrno(errno, false));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = FileErrorText(FileKindError(st.st_mode));
        return false;
    }
    if (st.st_size > LargestMusicFileBytes) {
        why = Translated("MusicAudio", "音楽ファイルが大きすぎます（600 MB まで）");
        return false;
    }
    std::string missing;
    if (!LoadFfmpeg(missing)) {
        why = Translated("MusicAudio", "音楽を読むライブラリを読み込めません") + std::string(" (") + missing +
              ")";
        return false;
    }
    // FFmpeg's own complaints about damaged frames would go to standard error; the reason that
    // matters reaches the user through `why`.
    Av.av_log_set_level(AV_LOG_FATAL);
    const std::string undecodable = Translated("MusicAudio", "音楽として読めないファイルです");
    AVFormatContext* opened = nullptr;
    if (Av.avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        why = undecodable;
        return false;
    }
    // Owned only from here: a failed avformat_open_input leaves nothing to close.
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (Av.avformat_find_stream_info(format.get(), nullptr) < 0) {
        why = undecodable;
        return false;
    }
    const AVCodec* decoder = nullptr;
    const int stream = Av.av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        why = Translated("MusicAudio", "音の入っていないファイルです");
        return false;
    }
    const AVStream* s = format->streams[stream];
    // Refuses a long track before decoding when the stream states its length: 96,000,000 ticks of
    // 1/48000 s are 2000 s, over the 1800 allowed. A stream without a length passes here and is
    // held to the limit in Append.
    if (s->duration != AV_NOPTS_VALUE && s->time_base.den > 0 &&
        double(s->duration) * av_q2d(s->time_base) > LongestMusicSeconds) {
        why = Translated("MusicAudio", "音楽が長すぎます（30 分まで）");
        return false;
    }
    std::unique_ptr<AVCodecContext, CodecCloser> codec(Av.avcodec_alloc_context3(decoder));
    if (!codec || Av.avcodec_parameters_to_context(codec.get(), s->codecpar) < 0 ||
        Av.avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        why = undecodable;
        return false;
    }
    // Some streams give only a channel count; the resampler needs to know which channel is which
    // to mix them to stereo, so the usual layout for that count is assumed.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        Av.av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* made = nullptr;
    if (codec->ch_layout.nb_channels < 1 || codec->sample_rate <= 0 ||
        Av.swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, rate, &codec->ch_layout, codec->sample_fmt,
                               codec->sample_rate, 0, nullptr) < 0) {
        why = undecodable;
        return false;
    }
    std::unique_ptr<SwrContext, ResamplerCloser> resampler(made);
    std::unique_ptr<AVFrame, FrameCloser> frame(Av.av_frame_alloc());
    std::unique_ptr<AVPacket, PacketCloser> packet(Av.av_packet_alloc());
    if (Av.swr_init(resampler.get()) < 0 || !frame || !packet) {
        why = undecodable;
        return false;
    }
    audio.rate = rate;
    Decoding d{codec.get(), resampler.get(), frame.get(), audio, int64_t(LongestMusicSeconds * rate)};
    bool fine = true;
    for (int read; fine && (read = Av.av_read_frame(format.get(), packet.get())) != AVERROR_EOF;) {
        if (read < 0) break; // a damaged end: keep what came before it
        // Packets of other streams, such as cover art, are read and dropped.
        if (packet->stream_index == stream) {
            // A packet the decoder refuses (a damaged one) is skipped, as players do.
            if (Av.avcodec_send_packet(codec.get(), packet.get()) >= 0) fine = Drain(d);
        }
        // Needed after every read, used or not, or the packet's data would leak at the next one.
        Av.av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input is over, so it hands out the frames it was
    // holding back. The resampler is emptied after that, since those frames still pass through it.
    if (fine && Av.avcodec_send_packet(codec.get(), nullptr) >= 0) fine = Drain(d);
    if (fine) fine = Append(d, nullptr);
    if (!fine || audio.Frames() == 0) {
        // tooLong comes first because it also clears `fine`; a decode that went well but made no
        // frames counts as a file without sound.
        why = d.tooLong ? Translated("MusicAudio", "音楽が長すぎます（30 分まで）")
              : fine    ? Translated("MusicAudio", "音の入っていないファイルです")
                        : undecodable;
        audio = MusicAudio();
        return false;
    }
    return true;
}

std::string MusicFileHash(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string missing;
    if (!LoadFfmpeg(missing)) {
        close(fd);
        return {};
    }
    // The deleter is the function pointer copied from Av at this moment, so this has to come after
    // LoadFfmpeg.
    std::unique_ptr<AVSHA, decltype(Av.av_free)> sha(Av.av_sha_alloc(), Av.av_free);
    if (!sha || Av.av_sha_init(sha.get(), 256) < 0) {
        close(fd);
        return {};
    }
    std::vector<uint8_t> chunk(size_t(1) << 16);
    for (;;) {
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        // A signal interrupted the read before any byte came; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return {};
        }
        if (got == 0) break;
        Av.av_sha_update(sha.get(), chunk.data(), size_t(got));
    }
    if (close(fd) != 0) return {};
    uint8_t digest[32];
    Av.av_sha_final(sha.get(), digest);
    std::string hex;
    // Two digits and the closing zero; "%02x" keeps the leading zero, so byte 10 becomes "0a" and
    // the text is always 64 long.
    char two[3];
    for (uint8_t b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}
