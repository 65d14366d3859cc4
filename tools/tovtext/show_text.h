// The text form of a show file: UTF-8, one block per firework, every field by name.
// Converts both ways so that show file -> text -> show file gives the same bytes.
#pragma once

#include "engine/firework.h"
#include <string>
#include <string_view>

struct ShowText {
    ShowHeaderData header;
    bool lastNoGiven = false; // the text had a LastNo line; otherwise the writer computes it
    FireworkData fireworks[FireworkCount];
};

// The canonical text of a show: a [show] block and [firework 0] to [firework 99].
std::string FormatShowText(const ShowHeaderData& header, const FireworkData* fireworks);

// Parses the text form. On failure returns false and sets `error` to one line such as
// "line 12: field PosX: \"1e99\" is beyond the range of a float"; `show` is then unspecified.
bool ParseShowText(std::string_view text, ShowText& show, std::string& error);
