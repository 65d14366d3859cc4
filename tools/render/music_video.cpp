#include "tools/render/music_video.h"

#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_ticks.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "music/cue_file.h"
#include "music/music_audio.h"
#include "music/music_show.h"
#include "platform/form_parts.h"
#include "platform/sky_image.h"
#include "platform/sky_titles.h"
#include "tools/common/tool_output.h"
#include "tools/render/render_run.h"
#include "tools/render/video_file.h"
#include "tools/render/video_sound.h"
#include "tools/render/work_queue.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const char Tool[] = "velmora-render: ";

// The first video frame shown at or after `seconds`.
int64_t FrameAt(double seconds, int fps) {
    return int64_t(std::ceil(seconds * fps - 1e-9));
}

struct SoundAt {
    const SoundClip* clip;
    int64_t start; // sample
    bool noStop;
};

// The wave player's rule on the time line: one sound at a time, a new one cuts the one playing,
// and a no-stop sound is refused while another still plays.
void MixFireworkSounds(const std::vector<SoundAt>& sounds, std::vector<float>& left,
                       std::vector<float>& right) {
    for (size_t i = 0; i < sounds.size(); ++i) {
        const SoundAt& s = sounds[i];
        if (!s.clip) continue;
        int64_t end = s.start + s.clip->Samples();
        if (i + 1 < sounds.size()) end = std::min(end, sounds[i + 1].start);
        for (int64_t at = std::max<int64_t>(0, s.start); at < end && at < int64_t(left.size()); ++at) {
            left[size_t(at)] += s.clip->left[size_t(at - s.start)];
            right[size_t(at)] += s.clip->right[size_t(at - s.start)];
        }
    }
}

} // namespace

int RenderMusicVideo(const RenderOptions& options, std::ostream& err, bool progress) {
    int status = ExitDone;
    const std::string cuesPath = CueFileFor(options.showPath);
    CueSheet sheet;
    std::string why;
    if (!ReadCueFile(cuesPath, 0, sheet, why)) {
        err << Tool << cuesPath << ": " << why << "\n";
        return ExitFailed;
    }
    const std::string musicPath = FolderOf(cuesPath) + "/" + sheet.music;
    MusicAudio music;
    if (!DecodeMusic(musicPath, VideoSampleRate, music, why)) {
        err << Tool << musicPath << ": " << why << "; the video is made without its music\n";
        status = ExitWarnings;
    } else if (!sheet.hash.empty() && MusicFileHash(musicPath) != sheet.hash) {
        err << Tool << musicPath
            << ": not the music the cues were laid on (its SHA-256 differs); the cues are kept\n";
        status = ExitWarnings;
    }
    const uint32_t seed = options.seed;
    const std::array<FireworkSpan, 100> spans = MeasureShow(seed);
    const std::vector<ScheduledLaunch> launches = ScheduleCues(sheet, spans);
    double seconds = sheet.offset + music.Seconds();
    for (const ScheduledLaunch& l : launches) seconds = std::max(seconds, l.end);
    if (seconds <= 0) {
        err << Tool << cuesPath << ": no cues and no music: nothing to make\n";
        return ExitFailed;
    }
    const int fps = options.fps;
    const int64_t frames = FrameAt(seconds, fps);
    const int64_t samples = int64_t(std::ceil(seconds * VideoSampleRate));

    // The pictures first, to find when each sound of the fireworks plays.
    std::vector<SoundAt> sounds;
    VideoSounds clips;
    clips.folders = {FolderOf(options.showPath)};
    if (!options.soundsDir.empty()) clips.folders.insert(clips.folders.begin(), options.soundsDir);
    auto heard = [&](double at) {
        for (const WavePlay& w : Playback.recordedWaves)
            sounds.push_back({SoundFor(clips, w.file), int64_t(std::llround(at * VideoSampleRate)),
                              (w.flags & WaveNoStop) != 0});
        Playback.recordedWaves.clear();
    };

    const VideoSettings settings = VideoSettingsFor(options, fps);

    // A first pass without pictures lays out the sounds, so that the sound track is whole before
    // the first picture is encoded; the second draws. Both run the same ticks.
    std::unique_ptr<SkyTitlePainter> titles;
    if (options.titles) titles = std::make_unique<SkyTitlePainter>();
    // The video's pictures are converted by the run's one pool of workers.
    WorkQueue queue;
    WorkQueueStart(queue, 0, 8);
    VideoFile video;
    int64_t shown = 0; // frames passed to the video
    QImage black(options.width, options.height, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage picture = black;
    auto showUntil = [&](double until) {
        const int64_t end = std::min(frames, FrameAt(until, fps));
        if (end <= shown) return true;
        const bool fine = VideoAdd(video, picture, shown, end - shown);
        shown = end;
        return fine;
    };
    for (int pass = 0; pass < 2; ++pass) {
        const bool drawing = pass == 1;
        if (drawing) {
            std::vector<float> left(size_t(samples), 0.f), right(size_t(samples), 0.f);
            const int64_t offset = int64_t(std::llround(sheet.offset * VideoSampleRate));
            for (int64_t f = 0; f < music.Frames(); ++f) {
                const int64_t at = f + offset;
                if (at < 0 || at >= samples) continue;
                left[size_t(at)] += 0.8f * music.samples[size_t(2 * f)];
                right[size_t(at)] += 0.8f * music.samples[size_t(2 * f + 1)];
            }
            MixFireworkSounds(sounds, left, right);
            for (float* v : {left.data(), right.data()})
                for (int64_t i = 0; i < samples; ++i) v[i] = std::clamp(v[i], -1.f, 1.f);
            if (!VideoBegin(video, settings, std::move(left), std::move(right), frames, queue)) {
                err << Tool << video.error << "\n";
                return ExitFailed;
            }
        }
        for (size_t i = 0; i < launches.size(); ++i) {
            const ScheduledLaunch& l = launches[i];
            const double cutAt = i + 1 < launches.size() ? launches[i + 1].launch : seconds;
            if (drawing && !showUntil(l.launch)) break;
            FireworkPlay play;
            StartFireworkReplay(l.number, options.width, options.height, seed, play);
            if (!drawing)
                heard(l.launch);
            else
                Playback.recordedWaves.clear();
            double now = l.launch;
            for (PlayPhase phase;
                 (phase = NextPhase(play)) == PlayPhase::Shell || phase == PlayPhase::Burst;) {
                const PlayTick tick = StepFirework(play);
                const double at = now + tick.clockTicks * ClassicTickMs / 1000;
                if (at >= cutAt) break; // the next launch ends this firework
                if (drawing) {
                    Playback.recordedWaves.clear();
                    if (!showUntil(at)) break;
                    picture = SkyImage(Playback.Sky).copy();
                    if (titles)
                        DrawSkyTitles(*titles, picture, FixedTextString(ShowHeader.Title),
                                      FixedTextString(Fireworks[l.number].Name));
                } else {
                    heard(at);
                }
                now = at;
            }
            if (drawing && progress)
                err << "\r" << Tool << (i + 1) << "/" << launches.size() << " cues" << std::flush;
        }
        if (drawing) {
            picture = black;
            showUntil(seconds + 1);
        }
    }
    Playback.recordedWaves.clear();
    if (progress) err << "\n";
    for (const std::string& warning : clips.warnings) {
        err << Tool << warning << "\n";
        status = ExitWarnings;
    }
    if (!VideoFinish(video, [] { return true; })) {
        err << Tool << video.error << "\n";
        VideoDiscard(video);
        return ExitFailed;
    }
    return status;
}
