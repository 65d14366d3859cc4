// The command line of velmora-render: which fireworks, which outputs, the sky size and the seed.
// Parsing only; nothing here touches the show or the disk.
#pragma once

#include "core/sky_surface.h"

#include <cstdint>
#include <string>
#include <vector>

struct RenderOptions {
    std::string showPath;
    std::vector<int> numbers;           // in the order asked, each once; empty means the show's 0..LastNo
    std::string animPath;               // animated WebP, one frame per turn
    std::string framesDir;              // folder of PNG frames
    std::string sheetPath;              // contact sheet (PNG)
    std::string videoPath;              // video with sound (.webm, .mp4, .mkv)
    std::string siteDir;                // a folder for a static web host: the player and the shows
    std::vector<std::string> moreShows; // --site: the shows after the first, in the order given
    bool keepOthers = false;            // --site into a folder of other files, which stay
    int width = SkyUnitsX, height = SkyUnitsY; // sky in pixels: one a unit, as the program's real size
    uint32_t seed = 1;                         // the random source is seeded with it before every firework
    bool shell = false;                        // include the rising shell's ticks
    int columns = 0;                           // contact sheet; 0 picks a near-square grid
    int cellWidth = 200, cellHeight = 150;
    int fps = 30;               // video frames a second
    int scale = 1;              // video pixels per sky pixel, each way
    std::string soundsDir;      // the video's wave files; empty: the show file's folder
    bool titles = true;         // the video shows the sky's two title labels
    bool lossless = false;      // VP9 lossless in RGB
    bool quiet = false;         // no progress even on a terminal
    bool music = false;         // --video of the show set to its music (the cue file beside the show)
    bool progressLines = false; // progress as lines on standard output, for a program that runs the tool
    bool help = false;
};

// Limits that keep a render's memory bounded (an 8000 x 6000 sky is 192 MB per frame).
constexpr int MinSkyPixels = 8;
constexpr int MaxSkyPixels = 8000;
constexpr int MaxColumns = 100;

extern const char* const RenderHelpText;

// False with a one-line message in `error` on any usage fault.
bool ParseRenderArgs(int argc, const char* const* argv, RenderOptions& options, std::string& error);
// "7", "1,4,9", "10-19", "0-3,7" or "all" (leaves `numbers` empty). Every number within 0..99.
bool ParseFireworkNumbers(const std::string& text, std::vector<int>& numbers, std::string& error);
// "800x600" (also "800X600"), each side within `lo`..`hi`.
bool ParseSize(const std::string& text, int lo, int hi, int& width, int& height, std::string& error);
