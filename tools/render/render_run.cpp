// The run of velmora-render: checks first (so that a long render never ends in a refusal), then
// one pass over the fireworks feeding every output asked for.
#include "tools/render/render_run.h"

#include "core/context.h"
#include "core/play_loop.h"
#include "engine/globals.h"
#include "platform/form_parts.h"
#include "platform/sky_titles.h"
#include "store/show_file.h"
#include "store/show_names.h"
#include "tools/common/tool_output.h"
#include "tools/render/contact_sheet.h"
#include "tools/render/firework_frames.h"
#include "tools/render/frame_folder.h"
#include "tools/render/output_file.h"
#include "tools/render/share_folders.h"
#include "tools/render/site_folder.h"
#include "tools/render/video_file.h"
#include "tools/render/video_sound.h"
#include "tools/render/webp_anim.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

namespace {

const std::string Tool = "velmora-render: ";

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

// Where the video's wave files are looked for: the folder --sounds names, or beside the show (as
// the program plays the sounds of the folder it runs in), then the user's show folder, then the
// installed standard sounds.
std::vector<std::string> SoundFolders(const RenderOptions& options) {
    if (!options.soundsDir.empty()) return {options.soundsDir};
    return ShowSoundFolders(options.showPath);
}

struct VideoPlan {
    VideoSounds sounds;
    VideoTimeline timeline;
    VideoFile file;
    int fps = 30;
    std::unique_ptr<SkyTitlePainter> titles; // null with --no-titles
};

// The video's time line and sound track come first, from a run of the ticks without pictures (it
// costs a small part of a second): the sound track is then whole before the first picture is
// encoded, and the two are written side by side.
bool BeginVideo(const RenderOptions& options, const std::vector<int>& numbers, VideoPlan& plan,
                std::ostream& err, int& status) {
    plan.fps = options.fps;
    plan.sounds.folders = SoundFolders(options);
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
        err << Tool << warning << "\n";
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
    settings.title = TrimmedText(ShowHeader.Title).toStdString();
    settings.artist = TrimmedText(ShowHeader.Author).toStdString();
    settings.comment = TrimmedText(ShowHeader.Comment).toStdString();
    if (!VideoBegin(plan.file, settings, std::move(left), std::move(right),
                    FrameAtTick(layout.tick, options.fps))) {
        err << Tool << plan.file.error << "\n";
        return false;
    }
    plan.timeline.sounds = &plan.sounds;
    plan.timeline.withShell = options.shell;
    plan.timeline.withPictures = true;
    if (options.titles) {
        // The labels as the rising shell of the firework on the sky wrote them.
        plan.titles = std::make_unique<SkyTitlePainter>();
        plan.timeline.overlay = [&plan](QImage& picture) {
            DrawSkyTitles(*plan.titles, picture, FixedTextString(ShowHeader.Title), NameOf(CurrentNo));
        };
    }
    plan.timeline.sink = [&plan](const QImage& picture, int64_t start, int64_t ticks) {
        const int64_t first = FrameAtTick(start, plan.fps);
        return VideoAdd(plan.file, picture, first, FrameAtTick(start + ticks, plan.fps) - first);
    };
    return true;
}

// The fireworks to render: those asked for (a free slot is rendered with a warning), or the show's
// 0 to LastNo.
std::vector<int> FireworksToRender(const RenderOptions& options, std::ostream& err, int& status) {
    std::vector<int> numbers = options.numbers;
    if (numbers.empty()) {
        const int last = std::clamp<int>(ShowHeader.LastNo, 0, FireworkCount - 1);
        if (last != ShowHeader.LastNo)
            err << Tool << options.showPath << ": warning: its last number in use, " << ShowHeader.LastNo
                << ", is outside 0..99; rendering 0.." << last << "\n";
        for (int n = 0; n <= last; ++n) numbers.push_back(n);
        return numbers;
    }
    for (int n : numbers) {
        if (!IsFreeSlot(Fireworks[n])) continue;
        err << Tool << "warning: firework " << n << " is a free slot (its name begins with \"未定\"); "
            << "rendered all the same\n";
        status = ExitWarnings;
    }
    return numbers;
}

// A show file by its name (".tov" in any letter case, and the template's ".std"), given or reached
// through a link: a picture or video written there would put an end to a user's show.
bool NamesAShow(const std::string& path) {
    auto showName = [](const std::string& name) {
        return HasShowExtension(name) || EndsInAnyCase(name, ".std");
    };
    ReplaceTarget target;
    return showName(path) || (FindReplaceTarget(path, target, true).ok() && showName(target.path));
}

bool RefuseShowOutputs(const RenderOptions& options, std::string& error) {
    const std::pair<const std::string*, const char*> outputs[] = {
        {&options.animPath, ".webp"}, {&options.sheetPath, ".png"}, {&options.videoPath, ".webm"}};
    for (const auto& [path, ending] : outputs) {
        if (path->empty() || !NamesAShow(*path)) continue;
        error = "cannot write " + *path + ": it is a show file, and no picture or video replaces a show " +
                "(give a name ending in " + ending + ")";
        return true;
    }
    return false;
}

// Every output place is checked before the first frame, so that a long render is not wasted.
bool CheckOutputPlaces(const RenderOptions& options, std::ostream& err) {
    std::string error;
    // No output may be a sound the video reads, wherever that is found.
    std::vector<std::string> inputs{options.showPath};
    if (!options.videoPath.empty())
        for (const std::string& dir : SoundFolders(options))
            for (const std::string& name : ShowSoundNames())
                inputs.push_back(
                    QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(name)).toStdString());
    SetToolInputs(inputs);
    if ((!options.animPath.empty() && !CheckToolOutput(options.animPath, error)) ||
        (!options.sheetPath.empty() && !CheckToolOutput(options.sheetPath, error)) ||
        (!options.videoPath.empty() && !CheckToolOutput(options.videoPath, error)) ||
        RefuseShowOutputs(options, error) ||
        (!options.framesDir.empty() && !PrepareFolder(options.framesDir, error))) {
        err << Tool << error << "\n";
        return false;
    }
    if (!options.videoPath.empty() && !options.soundsDir.empty() &&
        !QFileInfo(QString::fromStdString(options.soundsDir)).isDir()) {
        err << Tool << "the sounds folder " << options.soundsDir << " is not a folder\n";
        return false;
    }
    return true;
}

// The outputs of one run, fed frame by frame.
struct Outputs {
    bool wantVideo = false, wantSheet = false;
    VideoPlan video;
    WebPAnim anim;
    FrameFolder frames;
    std::vector<SheetCell> cells;
    long frameCount = 0;
    std::string error; // why the run stopped
};

bool OpenOutputs(const RenderOptions& options, const std::vector<int>& numbers, Outputs& out,
                 std::ostream& err, int& status) {
    out.wantVideo = !options.videoPath.empty();
    out.wantSheet = !options.sheetPath.empty();
    if (out.wantVideo && !BeginVideo(options, numbers, out.video, err, status)) return false;
    if (!options.animPath.empty() && !WebPAnimBegin(out.anim, options.width, options.height)) {
        err << Tool << options.animPath << ": " << out.anim.error << "\n";
        return false;
    }
    if (!options.framesDir.empty()) FrameFolderOpen(out.frames, options.framesDir);
    if (out.wantVideo) TimelineCatchFlushes(&out.video.timeline); // until the last firework has played
    return true;
}

// Plays firework k of `numbers` into every output; false when an output failed (out.error says why).
bool RenderFirework(const RenderOptions& options, const std::vector<int>& numbers, size_t k, Outputs& out,
                    std::ostream& err, int& status, bool progress) {
    const int number = numbers[k];
    SheetCell cell;
    cell.number = number;
    cell.name = NameOf(number);
    int64_t brightest = -1;

    auto sink = [&](const QImage& sky, const FrameInfo& info) {
        if (!options.animPath.empty() && !WebPAnimAdd(out.anim, sky, info.durationMs)) {
            out.error = options.animPath + ": " + out.anim.error;
            return false;
        }
        if (!options.framesDir.empty() && !FrameFolderAdd(out.frames, sky, info)) return false;
        if (out.wantVideo && !TimelineTick(out.video.timeline, sky, info)) {
            out.error = out.video.file.error;
            return false;
        }
        if (out.wantSheet && !info.shell) {
            const int64_t lit = LitPixels(sky);
            if (lit > brightest) {
                brightest = lit;
                cell.sky = sky.copy(); // a deep copy: the sky is drawn on again at the next tick
            }
        }
        ++out.frameCount;
        if (progress && out.frameCount % 25 == 0) DrawProgress(err, k, numbers.size(), out.frameCount);
        return true;
    };

    const PlayOutcome outcome =
        PlayFirework(number, options.width, options.height, options.seed, options.shell, sink);
    if (outcome == PlayOutcome::Stopped) return false;
    if (outcome == PlayOutcome::ShellStuck) {
        if (progress) err << "\n";
        err << Tool << "warning: firework " << number << ": its rising shell does not reach the burst height "
            << "(PosY " << Fireworks[number].PosY << ") within " << LongestShellTicks << " ticks; left out\n";
        status = ExitWarnings;
    }
    if (out.wantSheet) out.cells.push_back(std::move(cell));
    if (progress) DrawProgress(err, k + 1, numbers.size(), out.frameCount);
    return true;
}

// Finishes every output after the last firework, or discards them when the run failed.
bool FinishOutputs(const RenderOptions& options, Outputs& out, bool failed, std::ostream& err,
                   bool progress) {
    if (out.wantVideo) {
        TimelineCatchFlushes(nullptr);
        if (!failed && !TimelineEnd(out.video.timeline)) {
            failed = true;
            out.error = out.video.file.error;
        }
    }
    // The frames already handed to the writers are finished in any case; a failure of theirs
    // (reported by the sink as a stop) is the one to tell.
    std::string framesError;
    if (!options.framesDir.empty() && !FrameFolderClose(out.frames, framesError)) {
        failed = true;
        out.error = framesError;
    }
    if (failed) {
        WebPAnimDiscard(out.anim);
        VideoDiscard(out.video.file);
        err << Tool << out.error << "\n";
        return false;
    }
    if (!options.animPath.empty()) {
        if (out.anim.frames == 0) {
            WebPAnimDiscard(out.anim);
            err << Tool << options.animPath << ": no frame to write (every firework was left out)\n";
            return false;
        }
        if (!WebPAnimFinish(out.anim, options.animPath)) {
            err << Tool << options.animPath << ": " << out.anim.error << "\n";
            return false;
        }
    }
    if (out.wantVideo) {
        const int64_t total = FrameAtTick(out.video.timeline.tick, options.fps);
        auto waiting = [&] {
            if (progress) DrawVideoProgress(err, VideoFramesEncoded(out.video.file), total);
        };
        const bool written = VideoFinish(out.video.file, waiting);
        if (progress) {
            if (written) DrawVideoProgress(err, total, total);
            err << "\n";
        }
        if (!written) {
            err << Tool << out.video.file.error << "\n";
            return false;
        }
    }
    if (out.wantSheet) {
        const SheetLayout layout =
            SheetLayoutFor(int(out.cells.size()), options.columns, options.cellWidth, options.cellHeight);
        std::string error;
        if (!WritePng(options.sheetPath, DrawContactSheet(layout, out.cells), error)) {
            err << Tool << error << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

int RunRender(const RenderOptions& options, std::ostream& err, bool progress) {
    if (!options.siteDir.empty()) return MakeSite(options, err, progress);
    ResetProgramState();
    if (FileResult r = ReadShowFile(options.showPath); !r.ok()) {
        err << Tool << options.showPath << ": " << FileErrorEnglish(r.error, FileUse::ReadingShow);
        if (!r.detail.empty() && r.error != FileError::TooShort) err << " (" << r.detail << ")";
        err << "\n";
        return ExitFailed;
    }
    int status = ExitDone;
    const std::vector<int> numbers = FireworksToRender(options, err, status);
    if (!CheckOutputPlaces(options, err)) return ExitFailed;
    Outputs out;
    if (!OpenOutputs(options, numbers, out, err, status)) return ExitFailed;

    bool failed = false;
    if (progress) DrawProgress(err, 0, numbers.size(), 0);
    for (size_t k = 0; k < numbers.size() && !failed; ++k)
        failed = !RenderFirework(options, numbers, k, out, err, status, progress);
    if (progress) err << "\n";
    if (!FinishOutputs(options, out, failed, err, progress)) return ExitFailed;
    if (progress) err << Tool << numbers.size() << " fireworks, " << out.frameCount << " frames written\n";
    return status;
}
