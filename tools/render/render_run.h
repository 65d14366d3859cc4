// One whole run of velmora-render: read the show, play the fireworks asked for, write the outputs.
#pragma once

#include "tools/render/render_options.h"

#include <iosfwd>

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;   // the show could not be read or an output could not be written
constexpr int ExitUsage = 2;    // wrong usage
constexpr int ExitWarnings = 3; // done, with warnings

// Messages and warnings go to `err`; a progress bar too when `progress` is set (a terminal).
// Needs a QGuiApplication (the contact sheet's font).
int RunRender(const RenderOptions& options, std::ostream& err, bool progress);
