// One whole run of velmora-render: read the show, play the fireworks asked for, write the outputs.
#pragma once

#include "tools/render/render_options.h"
#include "tools/render/video_file.h"

#include <iosfwd>

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;   // the show could not be read or an output could not be written
constexpr int ExitUsage = 2;    // wrong usage
constexpr int ExitWarnings = 3; // done, with warnings

// Messages and warnings go to `err`; a progress bar too when `progress` is set (a terminal), and
// the progress lines of --progress-lines to `lines` when it is given.
// Needs a QGuiApplication (the contact sheet's font).
int RunRender(const RenderOptions& options, std::ostream& err, bool progress, std::ostream* lines = nullptr);

// A video's settings from the options, at `fps`, with the show in memory's title, author and comment.
VideoSettings VideoSettingsFor(const RenderOptions& options, int fps);

// A request to stop, safe in a signal handler: the run stops at its next frame (or while the video
// is being finished) and removes what it began, as after a failure, with ExitFailed.
void RequestRenderStop();
bool RenderStopRequested();
extern const char* const RenderStoppedText; // the reason the run gives
