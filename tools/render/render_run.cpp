// The run of velmora-render: checks first (so that a long render never ends in a refusal), then
// one pass over the fireworks feeding every output asked for.
//
// Sections: progress bars; the video's time line and sound track (BeginVideo); the fireworks to
// render and the checks of the output places; the outputs (the run's state, the table of outputs
// and each output's begin, frame and finish); RunRender and the stop request.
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
#include "tools/render/music_video.h"
#include "tools/render/output_file.h"
#include "tools/render/share_folders.h"
#include "tools/render/site_folder.h"
#include "tools/render/video_file.h"
#include "tools/render/video_sound.h"
#include "tools/render/webp_anim.h"
#include "tools/render/work_queue.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>

namespace {

const std::string Tool = "velmora-render: ";

volatile std::sig_atomic_t StopRequested = 0;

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
                WorkQueue& queue, std::ostream& err, int& status) {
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

    const VideoSettings settings = VideoSettingsFor(options, options.fps);
    if (!VideoBegin(plan.file, settings, std::move(left), std::move(right),
                    FrameAtTick(layout.tick, options.fps), queue)) {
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

// ---- The outputs ----

// The state of one run, which every output reads and keeps its own part of.
struct Run {
    const RenderOptions& options;
    const std::vector<int>& numbers;
    std::ostream& err;
    int& status;
    bool progress;
    std::ostream* lines; // --progress-lines
    WorkQueue& queue;
    size_t current = 0;  // the index in `numbers` of the firework playing
    long frameCount = 0; // frames played
    std::string error;   // why the playing stopped: the output that stopped it says so here

    VideoPlan video;
    WebPAnim anim;
    FrameFolder frames;
    std::vector<SheetCell> cells; // one per firework played, the brightest burst frame of each
    int64_t brightest = -1;       // of the last cell
};

// One output: begun before the first frame, fed every frame, finished after the last, or, when
// `failed` (the run stopped or an earlier output could not finish), let go of without a trace.
struct Output {
    bool (*wanted)(const RenderOptions&);
    bool (*begin)(Run&);
    bool (*frame)(Run&, const QImage& sky, const FrameInfo& info);
    bool (*finish)(Run&, bool failed);
};

bool WantsVideo(const RenderOptions& o) {
    return !o.videoPath.empty();
}
bool WantsAnim(const RenderOptions& o) {
    return !o.animPath.empty();
}
bool WantsFrames(const RenderOptions& o) {
    return !o.framesDir.empty();
}
bool WantsSheet(const RenderOptions& o) {
    return !o.sheetPath.empty();
}

bool VideoOpen(Run& run) {
    if (!BeginVideo(run.options, run.numbers, run.video, run.queue, run.err, run.status)) return false;
    TimelineCatchFlushes(&run.video.timeline); // until the last firework has played
    return true;
}

bool VideoFrame(Run& run, const QImage& sky, const FrameInfo& info) {
    if (TimelineTick(run.video.timeline, sky, info)) return true;
    run.error = run.video.file.error;
    return false;
}

bool VideoClose(Run& run, bool failed) {
    TimelineCatchFlushes(nullptr);
    if (!failed && !TimelineEnd(run.video.timeline)) {
        run.err << Tool << run.video.file.error << "\n";
        failed = true;
    }
    if (failed) {
        VideoDiscard(run.video.file);
        return false;
    }
    const int64_t total = FrameAtTick(run.video.timeline.tick, run.options.fps);
    auto waiting = [&] {
        const int64_t done = VideoFramesEncoded(run.video.file);
        if (run.progress) DrawVideoProgress(run.err, done, total);
        if (run.lines) *run.lines << "video " << done << " " << total << std::endl;
        return !RenderStopRequested();
    };
    const bool written = VideoFinish(run.video.file, waiting);
    if (run.progress) {
        if (written) DrawVideoProgress(run.err, total, total);
        run.err << "\n";
    }
    if (!written) run.err << Tool << run.video.file.error << "\n";
    return written;
}

bool AnimOpen(Run& run) {
    if (WebPAnimBegin(run.anim, run.options.width, run.options.height, run.queue)) return true;
    run.err << Tool << run.options.animPath << ": " << run.anim.error << "\n";
    return false;
}

bool AnimFrame(Run& run, const QImage& sky, const FrameInfo& info) {
    if (WebPAnimAdd(run.anim, sky, info.durationMs)) return true;
    run.error = run.options.animPath + ": " + run.anim.error;
    return false;
}

bool AnimClose(Run& run, bool failed) {
    if (failed) {
        WebPAnimDiscard(run.anim);
        return false;
    }
    if (run.anim.frames == 0) {
        WebPAnimDiscard(run.anim);
        run.err << Tool << run.options.animPath << ": no frame to write (every firework was left out)\n";
        return false;
    }
    if (WebPAnimFinish(run.anim, run.options.animPath)) return true;
    run.err << Tool << run.options.animPath << ": " << run.anim.error << "\n";
    return false;
}

bool FramesOpen(Run& run) {
    FrameFolderOpen(run.frames, run.options.framesDir, run.queue);
    return true;
}

bool FramesFrame(Run& run, const QImage& sky, const FrameInfo& info) {
    if (FrameFolderAdd(run.frames, sky, info)) return true;
    run.error = run.frames.error;
    return false;
}

// The frames already handed to the workers are written in any case, and so is their index.
bool FramesClose(Run& run, bool) {
    std::string error;
    if (FrameFolderClose(run.frames, error)) return true;
    if (error != run.error) run.err << Tool << error << "\n";
    return false;
}

bool SheetOpen(Run&) {
    return true;
}

// A cell for each firework, even one that shows no burst frame (its shell stuck): the sheet has
// as many cells as fireworks played.
void SheetCellsUpTo(Run& run, size_t count) {
    while (run.cells.size() < count) {
        SheetCell cell;
        cell.number = run.numbers[run.cells.size()];
        cell.name = NameOf(cell.number);
        run.cells.push_back(std::move(cell));
        run.brightest = -1;
    }
}

bool SheetFrame(Run& run, const QImage& sky, const FrameInfo& info) {
    SheetCellsUpTo(run, run.current + 1);
    if (info.shell) return true;
    const int64_t lit = LitPixels(sky);
    if (lit > run.brightest) {
        run.brightest = lit;
        run.cells.back().sky = sky.copy(); // a deep copy: the sky is drawn on again at the next tick
    }
    return true;
}

bool SheetClose(Run& run, bool failed) {
    if (failed) return false;
    SheetCellsUpTo(run, run.numbers.size());
    const SheetLayout layout = SheetLayoutFor(int(run.cells.size()), run.options.columns,
                                              run.options.cellWidth, run.options.cellHeight);
    std::string error;
    if (WritePng(run.options.sheetPath, DrawContactSheet(layout, run.cells), error)) return true;
    run.err << Tool << error << "\n";
    return false;
}

// In the order they begin and take each frame. They finish in the same order: the frame folder
// (whose frames are written whatever happens) before the files that are written whole or not at
// all, and the video, the slowest, before the others, so that its failure leaves them unwritten.
const Output Outputs[] = {
    {WantsFrames, FramesOpen, FramesFrame, FramesClose},
    {WantsVideo, VideoOpen, VideoFrame, VideoClose},
    {WantsAnim, AnimOpen, AnimFrame, AnimClose},
    {WantsSheet, SheetOpen, SheetFrame, SheetClose},
};

// Plays firework k of the run into every output wanted; false when an output stopped it.
bool PlayIntoOutputs(Run& run, const std::vector<const Output*>& outputs) {
    const int number = run.numbers[run.current];
    auto sink = [&](const QImage& sky, const FrameInfo& info) {
        if (RenderStopRequested()) {
            run.error = RenderStoppedText;
            return false;
        }
        for (const Output* out : outputs)
            if (!out->frame(run, sky, info)) return false;
        ++run.frameCount;
        if (run.progress && run.frameCount % 25 == 0)
            DrawProgress(run.err, run.current, run.numbers.size(), run.frameCount);
        return true;
    };
    const RenderOptions& options = run.options;
    const PlayOutcome outcome =
        PlayFirework(number, options.width, options.height, options.seed, options.shell, sink);
    if (outcome == PlayOutcome::Stopped) return false;
    if (outcome == PlayOutcome::ShellStuck) {
        if (run.progress) run.err << "\n";
        run.err << Tool << "warning: firework " << number
                << ": its rising shell does not reach the burst height "
                << "(PosY " << Fireworks[number].PosY << ") within " << LongestShellTicks
                << " ticks; left out\n";
        run.status = ExitWarnings;
    }
    if (run.progress) DrawProgress(run.err, run.current + 1, run.numbers.size(), run.frameCount);
    if (run.lines) *run.lines << "fireworks " << run.current + 1 << " " << run.numbers.size() << std::endl;
    return true;
}

} // namespace

const char* const RenderStoppedText = "stopped on request before the end; nothing was written";

void RequestRenderStop() {
    StopRequested = 1;
}

bool RenderStopRequested() {
    return StopRequested != 0;
}

VideoSettings VideoSettingsFor(const RenderOptions& options, int fps) {
    VideoSettings settings;
    settings.path = options.videoPath;
    VideoContainerFor(options.videoPath, settings.container);
    settings.skyWidth = options.width;
    settings.skyHeight = options.height;
    settings.scale = options.scale;
    settings.fps = fps;
    settings.lossless = options.lossless;
    settings.title = TrimmedText(ShowHeader.Title).toStdString();
    settings.artist = TrimmedText(ShowHeader.Author).toStdString();
    settings.comment = TrimmedText(ShowHeader.Comment).toStdString();
    return settings;
}

int RunRender(const RenderOptions& options, std::ostream& err, bool progress, std::ostream* lines) {
    if (!options.siteDir.empty()) return MakeSite(options, err, progress, lines);
    ResetProgramState();
    if (FileResult r = ReadShowFile(options.showPath); !r.ok()) {
        err << Tool << options.showPath << ": " << FileErrorEnglish(r.error, FileUse::ReadingShow);
        if (!r.detail.empty() && r.error != FileError::TooShort) err << " (" << r.detail << ")";
        err << "\n";
        return ExitFailed;
    }
    if (options.music) {
        if (options.videoPath.empty() || !options.animPath.empty() || !options.framesDir.empty() ||
            !options.sheetPath.empty() || !options.numbers.empty()) {
            err << Tool << "--music makes a --video of the whole show on its cues, and nothing else\n";
            return ExitUsage;
        }
        if (!CheckOutputPlaces(options, err)) return ExitFailed;
        return RenderMusicVideo(options, err, progress);
    }
    int status = ExitDone;
    const std::vector<int> numbers = FireworksToRender(options, err, status);
    if (!CheckOutputPlaces(options, err)) return ExitFailed;

    // Made first, so that it goes last: the outputs wait for their jobs before they go.
    WorkQueue queue;
    const int threads = EncoderThreads();
    WorkQueueStart(queue, threads,
                   WorkQueueDepthFor(threads, size_t(options.width) * size_t(options.height) * 4));
    Run run{options, numbers, err, status, progress, lines, queue, 0, 0, {}, {}, {}, {}, {}, -1};
    std::vector<const Output*> begun;
    bool failed = false;
    for (const Output& out : Outputs) {
        if (!out.wanted(options)) continue;
        if (!out.begin(run)) {
            failed = true;
            break;
        }
        begun.push_back(&out);
    }
    if (!failed) {
        if (progress) DrawProgress(err, 0, numbers.size(), 0);
        if (lines) *lines << "fireworks 0 " << numbers.size() << std::endl;
        for (run.current = 0; run.current < numbers.size() && !failed; ++run.current)
            failed = !PlayIntoOutputs(run, begun);
        if (progress) err << "\n";
        if (failed) err << Tool << run.error << "\n";
    }
    for (const Output* out : begun)
        if (!out->finish(run, failed)) failed = true;
    if (failed) return ExitFailed;
    if (progress) err << Tool << numbers.size() << " fireworks, " << run.frameCount << " frames written\n";
    return status;
}
