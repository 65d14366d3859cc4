// The eleven help topics: each a title and its body lines, all in one table.
// Lines keep their leading ideographic and ordinary spaces; an empty line is "".
#pragma once

#include "editor/help.h"

constexpr int HelpTopicCount = 11;
constexpr int HelpLinesMax = 12; // the longest topics have twelve lines

struct HelpTopicText {
    const char* Title;               // UTF-8
    const char* Lines[HelpLinesMax]; // UTF-8; the first null ends the body
};

extern const HelpTopicText HelpTopics[HelpTopicCount];

const HelpTopicText& HelpTopicFor(HelpTopic topic);
int HelpLineCount(const HelpTopicText& topic);
