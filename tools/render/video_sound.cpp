// The wave player's rules on a time line of clock ticks, and the sound track they make.
#include "tools/render/video_sound.h"

#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "core/wave_player.h"
#include "platform/sky_image.h"
#include "platform/wave_limits.h"

#include <QDir>
#include <QFileInfo>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

VideoTimeline* flushTarget = nullptr;

void KeepFlushedSky() {
    if (flushTarget && flushTarget->withPictures)
        flushTarget->held.push_back(SkyImage(Playback.Sky).copy());
    else if (flushTarget)
        flushTarget->held.emplace_back();
}

// 48 kHz stereo from interleaved stereo float at `rate`.
bool Resample(const std::vector<float>& stereo, int rate, SoundClip& clip, std::string& why) {
    SwrContext* swr = nullptr;
    AVChannelLayout layout = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLTP, VideoSampleRate, &layout, AV_SAMPLE_FMT_FLT,
                            rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        why = "cannot resample it from " + std::to_string(rate) + " Hz";
        return false;
    }
    const int64_t in = int64_t(stereo.size() / 2);
    const int64_t room = av_rescale_rnd(in, VideoSampleRate, rate, AV_ROUND_UP) + 256;
    clip.left.assign(size_t(room), 0.0f);
    clip.right.assign(size_t(room), 0.0f);
    uint8_t* out[2] = {reinterpret_cast<uint8_t*>(clip.left.data()),
                       reinterpret_cast<uint8_t*>(clip.right.data())};
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(stereo.data())};
    int64_t made = 0;
    int n = swr_convert(swr, out, int(room), src, int(in));
    if (n >= 0) {
        made = n;
        uint8_t* rest[2] = {out[0] + made * 4, out[1] + made * 4};
        n = swr_convert(swr, rest, int(room - made), nullptr, 0); // what the filter still holds
        if (n >= 0) made += n;
    }
    swr_free(&swr);
    if (n < 0) {
        why = "cannot resample it";
        return false;
    }
    // As long as the sound lasts at its own rate, so that its end falls where the player's does.
    made = std::min(made, av_rescale_rnd(in, VideoSampleRate, rate, AV_ROUND_NEAR_INF));
    clip.left.resize(size_t(made));
    clip.right.resize(size_t(made));
    return true;
}

// Whole ticks from `t.tick` until the sound playing has ended.
int64_t TicksUntilQuiet(const VideoTimeline& t) {
    return StepsUntilQuiet(t.sound, [&t](int64_t ticks) { return SampleAtTick(t.tick + ticks); });
}

bool Emit(VideoTimeline& t, const QImage& picture, int64_t ticks) {
    if (t.pending && !t.failed && !t.sink(t.pendingPicture, t.pendingStart, t.pendingTicks)) t.failed = true;
    t.pending = true;
    t.pendingPicture = t.withPictures ? picture.copy() : QImage();
    if (t.withPictures && t.overlay) t.overlay(t.pendingPicture);
    t.pendingStart = t.tick;
    t.pendingTicks = ticks;
    t.tick += ticks;
    return !t.failed;
}

void Hold(VideoTimeline& t, int64_t ticks) {
    if (!t.pending || ticks <= 0) return;
    t.pendingTicks += ticks;
    t.tick += ticks;
}

} // namespace

bool LoadSoundClip(const std::string& path, SoundClip& clip, std::string& why) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        why = "no such file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a file";
        return false;
    }
    // The program's player refuses a sound too long to convert whole, and so does the video, in
    // its words: a header that claims a low rate would otherwise ask for gigabytes.
    constexpr int TrackFrameBytes = 2 * sizeof(float);
    const double most = MaxConvertedBytes(VideoSampleRate, TrackFrameBytes);
    if (double(st.st_size) > MaxWorkBytes) {
        why = SoundRefusal(SoundFileTooLarge, double(st.st_size), most);
        return false;
    }
    if (const double bytes = ConvertedBytes(ReadWaveHeader(path), VideoSampleRate, TrackFrameBytes);
        bytes > most) {
        why = SoundRefusal(SoundTooLong, bytes, most);
        return false;
    }
    SDL_AudioSpec wave{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wave, &buffer, &length)) {
        why = std::string("not a wave file SDL can read (") + SDL_GetError() + ")";
        return false;
    }
    const int fileFrameBytes =
        std::max(SDL_AUDIO_BITSIZE(wave.format) / 8, 1) * std::max<int>(wave.channels, 1);
    if (const double bytes =
            ConvertedBytes(double(length) / fileFrameBytes, wave.freq, VideoSampleRate, TrackFrameBytes);
        bytes > most || bytes < 0) {
        SDL_FreeWAV(buffer);
        why = bytes < 0 ? std::string("an audio format SDL cannot convert")
                        : SoundRefusal(SoundTooLong, bytes, most);
        return false;
    }
    // To stereo float at the file's own rate through SDL, as the player converts; then the rate.
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, AUDIO_F32SYS, 2, wave.freq);
    if (built < 0 || wave.freq <= 0) {
        SDL_FreeWAV(buffer);
        why = "an audio format SDL cannot convert";
        return false;
    }
    const double work = double(length) * std::max(cvt.len_mult, 1);
    if (work > MaxWorkBytes) {
        SDL_FreeWAV(buffer);
        why = SoundRefusal(SoundTooLong, work, most);
        return false;
    }
    std::vector<uint8_t> data{};
    data.resize(size_t(work));
    if (length > 0) std::memcpy(data.data(), buffer, length);
    SDL_FreeWAV(buffer);
    size_t bytes = length;
    if (built > 0) {
        cvt.buf = data.data();
        cvt.len = int(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            why = "an audio format SDL cannot convert";
            return false;
        }
        bytes = size_t(cvt.len_cvt);
    }
    std::vector<float> stereo(bytes / sizeof(float) / 2 * 2);
    std::memcpy(stereo.data(), data.data(), stereo.size() * sizeof(float));
    return Resample(stereo, wave.freq, clip, why);
}

const SoundClip* SoundFor(VideoSounds& sounds, const std::string& fileName) {
    auto found = sounds.clips.find(fileName);
    if (found != sounds.clips.end()) return found->second.get();
    // The first folder that holds a readable copy; one that cannot be read is told of and passed.
    auto clip = std::make_unique<SoundClip>();
    bool loaded = false;
    std::string unreadable;
    for (const std::string& dir : sounds.folders) {
        const std::string path =
            QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(fileName)).toStdString();
        if (!QFileInfo::exists(QString::fromStdString(path))) continue;
        std::string why;
        if (LoadSoundClip(path, *clip, why)) {
            loaded = true;
            if (!unreadable.empty()) sounds.warnings.push_back(unreadable + "; " + path + " in its place");
            break;
        }
        if (unreadable.empty()) unreadable = "warning: " + path + ": " + why;
        *clip = SoundClip{};
    }
    if (!loaded) {
        if (unreadable.empty()) {
            std::string where;
            for (size_t k = 0; k < sounds.folders.size(); ++k)
                where += (k == 0 ? "" : k + 1 == sounds.folders.size() ? " or " : ", ") + sounds.folders[k];
            unreadable = "warning: " + fileName + " is in none of " + where;
        }
        sounds.warnings.push_back(unreadable + "; silence in its place");
        clip.reset();
    }
    return (sounds.clips[fileName] = std::move(clip)).get();
}

void TimelineCatchFlushes(VideoTimeline* timeline) {
    flushTarget = timeline;
    static const SkyWindow keeper = {nullptr, KeepFlushedSky, nullptr};
    SetSkyWindow(timeline ? &keeper : nullptr);
}

bool TimelineTick(VideoTimeline& t, const QImage& sky, const FrameInfo& info) {
    for (const WavePlay& play : Playback.recordedWaves) {
        // The launch sound and the shell's wait for it are on the time line only with the shell.
        if ((play.flags & WaveNoStop) && !t.withShell) continue;
        // A synchronous play: the sky stands as the flush before it left it.
        const bool sync = !(play.flags & (WaveNoStop | WaveAsync));
        QImage stood = sync && !t.held.empty() ? t.held.front() : QImage();
        if (sync && !t.held.empty()) t.held.erase(t.held.begin());

        const SoundClip* clip = SoundFor(*t.sounds, play.file);
        const int64_t at = t.tick;
        const WaveOnLine on = PlayOnLine(t.sound, play.flags, clip ? clip->Samples() : -1,
                                         [at](int64_t ticks) { return SampleAtTick(at + ticks); });
        Hold(t, on.waitSteps); // the shell waits, tick by tick, while a sound still plays
        if (!on.started) continue;
        t.played.push_back({clip, t.tick});
        if (sync) Emit(t, stood, on.holdSteps);
    }
    Playback.recordedWaves.clear();
    t.held.clear();
    const int64_t ticks = std::max(1, info.clockTicks);
    return Emit(t, sky, ticks);
}

bool TimelineEnd(VideoTimeline& t) {
    Hold(t, TicksUntilQuiet(t));
    if (t.pending && !t.failed && !t.sink(t.pendingPicture, t.pendingStart, t.pendingTicks)) t.failed = true;
    t.pending = false;
    t.pendingPicture = QImage();
    return !t.failed;
}

void MixSoundTrack(const std::vector<TimelineSound>& played, int64_t ticks, std::vector<float>& left,
                   std::vector<float>& right) {
    const int64_t total = SampleAtTick(ticks);
    left.assign(size_t(total), 0.0f);
    right.assign(size_t(total), 0.0f);
    for (size_t k = 0; k < played.size(); ++k) {
        const int64_t start = SampleAtTick(played[k].startTick);
        int64_t end = std::min(start + played[k].clip->Samples(), total);
        if (k + 1 < played.size()) end = std::min(end, SampleAtTick(played[k + 1].startTick)); // cut
        for (int64_t s = start; s < end; ++s) {
            left[size_t(s)] = played[k].clip->left[size_t(s - start)];
            right[size_t(s)] = played[k].clip->right[size_t(s - start)];
        }
    }
}
