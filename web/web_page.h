// The web page's state in WebAssembly, shared by the player (web_player.cpp) and the editor
// (web_editor.cpp).
#pragma once

#include "core/play_loop.h"
#include "engine/globals.h"

#include <cstdint>
#include <string>
#include <vector>

// Everything of the page's side that changes while it runs, in one place; ResetWebPage puts it back
// when the player starts, with ResetGlobals.
struct WebPage {
    double nowMs = 0;       // the page's clock as of its last call
    double holdUntilMs = 0; // a synchronous sound holds the sky still until then

    // Choices of the page's panel, used by every start of a show.
    int panelOrder = 0;              // PlayMode: 0 in order, 1 at random
    int panelPlaces = 0;             // RandomLaunch: 0 as the records say, 1 at random
    int panelRange = StartShowRange; // ShowRange

    // The sky as the canvas wants it: each pixel the bytes R, G, B, A in memory (WebAssembly is
    // little-endian), so 0xAABBGGRR as a word.
    std::vector<uint32_t> rgba;
    int32_t paintRect[4] = {0}; // x, y, width, height of what changed in rgba at the last paint

    bool replaying = false; // the page's clock stands while one firework is replayed
    FireworkPlay replay;

    std::string headerText; // the last text VelmoraHeaderText handed out

    // The editor's side (web_editor.cpp).
    std::string editorText;         // the last text handed out
    bool fitCut = false;            // the last fitted edit was cut at its field's limit
    std::vector<uint8_t> showBytes; // the last show or firework handed out as bytes
};
extern WebPage web;
