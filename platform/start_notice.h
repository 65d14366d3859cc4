// The desktop's startup notification for a start handed over to the running program: the file
// manager shows a busy cursor until the program says the start is complete, and its window may come
// forward only with the start's own time (X11) or token (Wayland).
#pragma once

#include "platform/hand_over.h"

// Before the window is brought forward: the start's time (X11) or token (Wayland) is made the one
// the program activates its window with.
void PrepareActivation(const StartNotice& notice);
// After: tells the desktop that the start is complete ("remove" of the startup notification).
void CompleteStartNotice(const StartNotice& notice);

// The message that completes a startup notification: "remove: ID=" and the id, quoted where it
// holds a space, a quote or a backslash.
std::string StartNoticeRemoval(const std::string& startupId);
