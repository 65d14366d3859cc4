// Starting what plays on the sky, the same for the desktop and the web page: the program's start
// with the standard show, a show started from the show setup (or the page's panel), and the
// relaunch every window uses.
#pragma once

#include "store/file_result.h"

#include <string>

// The program's start before its first launch: sound on, a seed from the clock, the show in order
// over fireworks 0 to 20, the standard show read from `path` (the slots keep their plain fireworks
// when it cannot be, so the show still plays) and the warehouse holding firework 0. Returns the
// message to show, under MissingShowTitle, when the show could not be read; else an empty text.
std::string StartWithStandardShow(const std::string& path);
extern const char* const MissingShowTitle;

// What the show setup's スタート starts with.
struct ShowChoices {
    int order = 0;  // PlayMode: 0 in order, 1 at random
    int places = 0; // RandomLaunch: 0 where the records say, 1 at random
    int range = 0;  // ShowRange, the top number played: 0..99
};

// スタート's first step: reads `path` whole, and only then makes it the show, known as `showPath`,
// with firework 0 in the warehouse. A file that cannot be read changes nothing; the result says why.
FileResult ReadShowToStart(const std::string& path, const std::string& showPath);
// The message for a show `shownName` that ReadShowToStart could not read for `reason`, under the
// title ShowStartFailedTitle; and the words that the mode and the show stay as they were.
std::string ShowStartFailedText(const std::string& shownName, const std::string& reason);
extern const char* const ShowStartFailedTitle;
const char* ShowStartNothingChanged();
// スタート's last step: the choices taken (the range into 0..99), the first firework picked by the
// order, and it relaunched.
void StartShow(const ShowChoices& choices);

// Clear the sky, stop Timer1, launch Fireworks[CurrentNo]: how every window changes what plays.
void Relaunch();
