// The run of velmora-render: checks first (so that a long render never ends in a refusal), then
// one pass over the fireworks feeding every output asked for.
#include "tools/render/render_run.h"

#include "engine/globals.h"
#include "engine/show_file.h"
#include "platform/form_parts.h"
#include "tools/common/tool_output.h"
#include "tools/render/contact_sheet.h"
#include "tools/render/firework_frames.h"
#include "tools/render/frame_folder.h"
#include "tools/render/output_file.h"
#include "tools/render/video_file.h"
#include "tools/render/video_sound.h"
#include "tools/render/webp_anim.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace {

QString NameOf(int number) {
    return FixedTextString(Fireworks[number].Name);
}

// "[#######.............]  3/30 fireworks  1234 frames", redrawn in place.
void DrawProgress(std::ostream& err, size_t done, size_t total, long frames) {
    constexpr int BarWidth = 24;
    const int filled = total ? int(done * BarWidth / total) : BarWidth;
    err << "\r[" << std::string(size_t(filled), '#') << std::string(size_t(BarWidth - filled), '.') << "] "
        << done << "/" << total << " fireworks  " << frames << " frames" << std::flush;
}

// "[#######.............]  1234/4880 video frames encoded", redrawn in place.
void DrawVideoProgress(std::ostream& err, int64_t done, int64_t total) {
    constexpr int BarWidth = 24;
    const int filled = total > 0 ? int(done * BarWidth / total) : BarWidth;
    err << "\r[" << std::string(size_t(filled), '#') << std::string(size_t(BarWidth - filled), '.') << "] "
        << done << "/" << total << " video frames encoded" << std::flush;
}

// Where the video's wave files are: the show file's folder, as the program plays the sounds of the
// folder it runs in, unless --sounds names another.
std::string SoundsFolder(const RenderOptions& options) {
    if (!options.soundsDir.empty()) return options.soundsDir;
    return QFileInfo(QString::fromStdString(options.showPath)).absolutePath().toStdString();
}

struct VideoPlan {
    VideoSounds sounds;
    VideoTimeline timeline;
    VideoFile file;
    int fps = 30;
};

// The video's time line and sound track come first, from a run of the ticks without pictures (it
// costs a small part of a second): the sound track is then whole before the first picture is
// encoded, and the two are written side by side.
bool BeginVideo(const RenderOptions& options, const std::vector<int>& numbers, VideoPlan& plan,
                std::ostream& err, int& status) {
    const std::string tool = "velmora-render: ";
    plan.fps = options.fps;
    plan.sounds.dir = SoundsFolder(options);
    VideoTimeline layout;
    layout.sounds = &plan.sounds;
    layout.withShell = options.shell;
    layout.sink = [](const QImage&, int64_t, int64_t) { return true; };
    TimelineCatchFlushes(&layout);
    for (int number : numbers)
        PlayFirework(
            number, options.width, options.height, options.seed, options.shell,
            [&](const QImage& sky, const FrameInfo& info) { return TimelineTick(layout, sky, info); });
    TimelineEnd(layout);
    TimelineCatchFlushes(nullptr);
    for (const std::string& warning : plan.sounds.warnings) {
        err << tool << warning << "\n";
        status = ExitWarnings;
    }
    std::vector<float> left, right;
    MixSoundTrack(layout.played, layout.tick, left, right);

    VideoSettings settings;
    settings.path = options.videoPath;
    VideoContainerFor(options.videoPath, settings.container);
    settings.skyWidth = options.width;
    settings.skyHeight = options.height;
    settings.scale = options.scale;
    settings.fps = options.fps;
    settings.lossless = options.lossless;
    if (!VideoBegin(plan.file, settings, std::move(left), std::move(right),
                    FrameAtTick(layout.tick, options.fps))) {
        err << tool << plan.file.error << "\n";
        return false;
    }
    plan.timeline.sounds = &plan.sounds;
    plan.timeline.withShell = options.shell;
    plan.timeline.withPictures = true;
    plan.timeline.sink = [&plan](const QImage& picture, int64_t start, int64_t ticks) {
        const int64_t first = FrameAtTick(start, plan.fps);
        return VideoAdd(plan.file, picture, first, FrameAtTick(start + ticks, plan.fps) - first);
    };
    return true;
}

} // namespace

int RunRender(const RenderOptions& options, std::ostream& err, bool progress) {
    const std::string tool = "velmora-render: ";

    ResetGlobals();
    if (FileResult r = ReadShowFile(options.showPath); !r.ok()) {
        err << tool << options.showPath << ": " << FileErrorEnglish(r.error, FileUse::ReadingShow);
        if (!r.detail.empty() && r.error != FileError::TooShort) err << " (" << r.detail << ")";
        err << "\n";
        return ExitFailed;
    }

    int status = ExitDone;
    std::vector<int> numbers = options.numbers;
    if (numbers.empty()) {
        const int last = std::clamp<int>(ShowHeader.LastNo, 0, FireworkCount - 1);
        if (last != ShowHeader.LastNo)
            err << tool << options.showPath << ": warning: its last number in use, " << ShowHeader.LastNo
                << ", is outside 0..99; rendering 0.." << last << "\n";
        for (int n = 0; n <= last; ++n) numbers.push_back(n);
    } else {
        for (int n : numbers) {
            if (!IsFreeSlot(Fireworks[n])) continue;
            err << tool << "warning: firework " << n << " is a free slot (its name begins with \"未定\"); "
                << "rendered all the same\n";
            status = ExitWarnings;
        }
    }

    // Every output place is checked before the first frame, so that a long render is not wasted.
    std::string error;
    const std::string sounds = SoundsFolder(options);
    auto wave = [&](const char* name) {
        return QDir(QString::fromStdString(sounds)).filePath(QString::fromLatin1(name)).toStdString();
    };
    if (options.videoPath.empty())
        SetToolInputs({options.showPath});
    else
        SetToolInputs({options.showPath, wave("bomb_1.wav"), wave("ball1.wav"), wave("ball2.wav"),
                       wave("ball3.wav"), wave("ball4.wav"), wave("ball5.wav"), wave("ball6.wav"),
                       wave("ball7.wav"), wave("ball8.wav"), wave("ball9.wav"), wave("ball10.wav")});
    if ((!options.animPath.empty() && !CheckToolOutput(options.animPath, error)) ||
        (!options.sheetPath.empty() && !CheckToolOutput(options.sheetPath, error)) ||
        (!options.videoPath.empty() && !CheckToolOutput(options.videoPath, error)) ||
        (!options.framesDir.empty() && !PrepareFolder(options.framesDir, error))) {
        err << tool << error << "\n";
        return ExitFailed;
    }
    const bool wantVideo = !options.videoPath.empty();
    if (wantVideo && !options.soundsDir.empty() &&
        !QFileInfo(QString::fromStdString(options.soundsDir)).isDir()) {
        err << tool << "the sounds folder " << options.soundsDir << " is not a folder\n";
        return ExitFailed;
    }
    VideoPlan video;
    if (wantVideo && !BeginVideo(options, numbers, video, err, status)) return ExitFailed;

    WebPAnim anim;
    if (!options.animPath.empty() && !WebPAnimBegin(anim, options.width, options.height)) {
        err << tool << options.animPath << ": " << anim.error << "\n";
        return ExitFailed;
    }
    FrameFolder frames;
    if (!options.framesDir.empty()) FrameFolderOpen(frames, options.framesDir);
    if (wantVideo) TimelineCatchFlushes(&video.timeline); // until the last firework has played
    const bool wantSheet = !options.sheetPath.empty();
    std::vector<SheetCell> cells;

    long frameCount = 0;
    bool failed = false;
    if (progress) DrawProgress(err, 0, numbers.size(), 0);
    for (size_t k = 0; k < numbers.size() && !failed; ++k) {
        const int number = numbers[k];
        SheetCell cell;
        cell.number = number;
        cell.name = NameOf(number);
        int64_t brightest = -1;

        auto sink = [&](const QImage& sky, const FrameInfo& info) {
            if (!options.animPath.empty() && !WebPAnimAdd(anim, sky, info.durationMs)) {
                error = options.animPath + ": " + anim.error;
                return false;
            }
            if (!options.framesDir.empty() && !FrameFolderAdd(frames, sky, info)) return false;
            if (wantVideo && !TimelineTick(video.timeline, sky, info)) {
                error = video.file.error;
                return false;
            }
            if (wantSheet && !info.shell) {
                const int64_t lit = LitPixels(sky);
                if (lit > brightest) {
                    brightest = lit;
                    cell.sky = sky.copy(); // a deep copy: the sky is drawn on again at the next tick
                }
            }
            ++frameCount;
            if (progress && frameCount % 25 == 0) DrawProgress(err, k, numbers.size(), frameCount);
            return true;
        };

        const PlayOutcome outcome =
            PlayFirework(number, options.width, options.height, options.seed, options.shell, sink);
        if (outcome == PlayOutcome::Stopped) {
            failed = true;
            break;
        }
        if (outcome == PlayOutcome::ShellStuck) {
            if (progress) err << "\n";
            err << tool << "warning: firework " << number
                << ": its rising shell does not reach the burst height "
                << "(PosY " << Fireworks[number].PosY << ") within " << MaxShellTicks << " ticks; left out\n";
            status = ExitWarnings;
        }
        if (wantSheet) cells.push_back(std::move(cell));
        if (progress) DrawProgress(err, k + 1, numbers.size(), frameCount);
    }
    if (progress) err << "\n";
    if (wantVideo) {
        TimelineCatchFlushes(nullptr);
        if (!failed && !TimelineEnd(video.timeline)) {
            failed = true;
            error = video.file.error;
        }
    }

    // The frames already handed to the writers are finished in any case; a failure of theirs
    // (reported by the sink as a stop) is the one to tell.
    std::string framesError;
    if (!options.framesDir.empty() && !FrameFolderClose(frames, framesError)) {
        failed = true;
        error = framesError;
    }
    if (failed) {
        WebPAnimDiscard(anim);
        VideoDiscard(video.file);
        err << tool << error << "\n";
        return ExitFailed;
    }
    if (!options.animPath.empty()) {
        if (anim.frames == 0) {
            WebPAnimDiscard(anim);
            err << tool << options.animPath << ": no frame to write (every firework was left out)\n";
            return ExitFailed;
        }
        if (!WebPAnimFinish(anim, options.animPath)) {
            err << tool << options.animPath << ": " << anim.error << "\n";
            return ExitFailed;
        }
    }
    if (wantVideo) {
        const int64_t total = FrameAtTick(video.timeline.tick, options.fps);
        auto waiting = [&] {
            if (progress) DrawVideoProgress(err, VideoFramesEncoded(video.file), total);
        };
        const bool written = VideoFinish(video.file, waiting);
        if (progress) {
            if (written) DrawVideoProgress(err, total, total);
            err << "\n";
        }
        if (!written) {
            err << tool << video.file.error << "\n";
            return ExitFailed;
        }
    }
    if (wantSheet) {
        const SheetLayout layout =
            SheetLayoutFor(int(cells.size()), options.columns, options.cellWidth, options.cellHeight);
        if (!WritePng(options.sheetPath, DrawContactSheet(layout, cells), error)) {
            err << tool << error << "\n";
            return ExitFailed;
        }
    }
    if (progress) err << tool << numbers.size() << " fireworks, " << frameCount << " frames written\n";
    return status;
}
