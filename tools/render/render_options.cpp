// The command line of velmora-render.
//
// Sections: the help text; firework lists and sizes (ParseFireworkNumbers, ParseSize); the options
// one by one (outputs, then what and how to play); the checks of the whole (CheckRenderOptions, the
// site's); ParseRenderArgs.
#include "tools/render/render_options.h"

#include "engine/firework.h"
#include "tools/render/video_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

const char* const RenderHelpText = R"(Usage:
  velmora-render SHOW.tov [OPTIONS] --anim FILE.webp | --frames DIR | --sheet FILE.png |
                                    --video FILE.webm
  velmora-render SHOW.tov [SHOW.tov...] [--size WxH] [--seed N] --site DIR

Plays fireworks of a show file with the program's own launch, motion and sky drawing, and writes
what the night sky shows: an animation, a folder of frames, a contact sheet, or a video with its
sound; or makes a web site that plays the show. At least one output is needed; several may be
given and are made in one pass.

Outputs:
  -a, --anim FILE.webp   an animated WebP (lossless, full colour) that loops: one frame per turn,
                         each shown as long as the program's timer would show it (the firework's
                         Wait rounded up to whole ticks of the classic 18.2 Hz clock); turns
                         that look the same in a row are stored once, for their time together
  -f, --frames DIR       PNG frames 00000.png, 00001.png, ... in DIR (made if missing; frames of
                         the same names are replaced), with frames.ffconcat giving every frame's
                         duration, e.g. for: ffmpeg -f concat -i DIR/frames.ffconcat show.mp4
  -c, --sheet FILE.png   a contact sheet: one cell per firework at its brightest turn (the turn
                         with the most lit pixels), captioned with its number and name
  -v, --video FILE       a video with the show's sound, by the name's ending: .webm (VP9 and
                         Opus), .mp4 (H.264 and AAC) or .mkv (VP9 and Opus). Every turn is shown
                         for its clock ticks at a constant frame rate; the sounds follow the
                         program's wave player: the launch sound as each rising shell starts,
                         the explosion on its turn, one sound at a time (a new one cuts the one
                         playing), a shell waits while the last explosion still sounds, and a
                         firework that stops its sparks for its sound holds the sky meanwhile
                         (waits and holds in whole clock ticks); the last picture stays until
                         the last sound has played out
      --site DIR         a folder any static web host serves as it is (nothing runs on the
                         server): the web player, the show, its sounds, and an index.html that
                         plays the show, with its title, author and comment on the page, in the
                         page's <title> and description, and in Open Graph tags with a poster
                         of its brightest burst (poster.png, drawn at --size with --seed).
                         Several shows: a folder and page each, and an index.html of their
                         posters. The site is made beside DIR and then put in its place; of
                         a site made here before, only the files --site wrote (listed in its
                         .velmora-site) are replaced, and files added since (.git/, CNAME)
                         stay; a folder of other files is refused. To look at it on this
                         machine:  python3 -m http.server -d DIR
                         then open http://localhost:8000/ in a browser
      --keep-others      with --site: put the site into a folder that holds other files,
                         which stay (a file of one of the site's names is replaced)

What to render:
  -n, --numbers LIST     fireworks by number 0..99: one (7), a list (1,4,9), a range (10-19), or a
                         mix (0-3,7); "all" is the show's 0 to its last number in use (LastNo).
                         Default: all
  -s, --size WxH         the sky in pixels, 8..8000 each way (default 800x600); the sky always
                         spans 800 x 600 units, as in the program
      --seed N           seed of the random source, 0..4294967295 (default 1). It is seeded anew
                         before every firework, so a firework looks the same alone or in a show,
                         and two runs with the same options write identical files
      --shell            include the rising shell before each burst (default: the burst only)

Video:
      --fps N            frames a second, 1..120 (default 30)
      --scale K          each sky pixel becomes K x K video pixels, 1..8 (default 1), sharp
      --sounds DIR       the folder of bomb_1.wav and ball1.wav .. ball10.wav. Default: each is
                         looked for beside the show file, then in the user's show folder
                         (${XDG_DATA_HOME:-~/.local/share}/velmora), then among the installed
                         standard sounds; a sound found nowhere is silence, with a warning
      --lossless         VP9 lossless in RGB (.webm or .mkv): the decoded pictures are the sky's
                         exact pixels; large files that not every player plays
      --no-titles        leave out the sky's two title labels, which the video otherwise shows
                         as the program's sky does (the show's title and each firework's name,
                         in its font, place and colours); the show's title, author and comment
                         are the file's title, artist and comment tags either way
      --music            the show set to its music: the cue file beside the show (SHOW.cues) says
                         when each firework bursts, each shell leaves that much earlier, and the
                         music (named in the cue file, beside it) plays under the fireworks' sounds
  Without --shell the video is the bursts back to back, with their explosions only. The video's
  size (the sky's times the scale) must be even each way, at most 8192, but for --lossless.

Contact sheet:
      --columns N        cells per row, 1..100 (default: a near-square grid)
      --cell WxH         size of a cell's picture, 8..8000 each way (default 200x150)

Other:
  -q, --quiet            no progress bar (it is shown only when standard error is a terminal)
      --progress-lines   progress for a program that runs the tool, in lines on standard output:
                         "fireworks DONE TOTAL" as the fireworks play ("shows DONE TOTAL" for
                         --site), then "video DONE TOTAL" while the video's last frames are
                         encoded
  -h, --help             this help
      --version          the version

Examples:
  velmora-render Zandrel.tov -n 7 --anim senrin.webp
  velmora-render Zandrel.tov --sheet sheet.png --columns 6
  velmora-render myshow.tov -n 10-19 --shell --size 400x300 --frames frames/
  velmora-render myshow.tov -n 0,3,5 --seed 42 --anim three.webp --sheet three.png
  velmora-render Zandrel.tov --shell --size 400x300 --scale 2 --video show.webm
  velmora-render myshow.tov --site myshow-web && python3 -m http.server -d myshow-web

A firework asked for by number whose slot is free (its name begins with "未定") is rendered all
the same, since it may still be a design, with a warning.

Exit status: 0 done; 1 the show could not be read or an output could not be written (nothing
already there is left half-written); 2 wrong usage, such as a number outside 0..99; 3 done, with
warnings (a free slot was asked for, a firework's shell never reached its burst height, or a
sound for the video was missing). A stop request (SIGTERM or SIGINT) ends the run with status 1
and removes what it began; only the frames already written to --frames stay.
)";

namespace {

// A whole decimal number in lo..hi, nothing else around it.
bool ParseWhole(std::string_view text, long long lo, long long hi, long long& value) {
    if (text.empty() || text.size() > 18) return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

std::string Trimmed(std::string_view s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

bool AddNumber(std::vector<int>& numbers, int n) {
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    return true;
}

std::string OutsideRange(const std::string& item) {
    return "firework number " + item + " is outside 0.." + std::to_string(FireworkCount - 1);
}

// True for text made of digits only, so that "120" is called out of range, not malformed.
bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseOneNumber(const std::string& item, int& n, std::string& error) {
    long long v;
    if (ParseWhole(item, 0, FireworkCount - 1, v)) {
        n = int(v);
        return true;
    }
    if (AllDigits(item) || (item.size() > 1 && item[0] == '-' && AllDigits(item.substr(1))))
        error = OutsideRange(item);
    else
        error = "'" + item + "' is not a firework number (use 7, 1,4,9, 10-19 or all)";
    return false;
}

} // namespace

bool ParseFireworkNumbers(const std::string& text, std::vector<int>& numbers, std::string& error) {
    numbers.clear();
    if (Trimmed(text) == "all") return true;
    if (Trimmed(text).empty()) {
        error = "no firework numbers given (use 7, 1,4,9, 10-19 or all)";
        return false;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = Trimmed(std::string_view(text).substr(start, comma - start));
        start = comma + 1;
        if (item.empty()) {
            error = "an empty item in the list '" + text + "'";
            return false;
        }
        // A range a-b; a leading '-' is a negative number, not a range.
        size_t dash = item.find('-', 1);
        if (dash != std::string::npos) {
            int a, b;
            if (!ParseOneNumber(Trimmed(item.substr(0, dash)), a, error)) return false;
            if (!ParseOneNumber(Trimmed(item.substr(dash + 1)), b, error)) return false;
            if (a > b) {
                error = "the range " + item + " runs backwards (write " + std::to_string(b) + "-" +
                        std::to_string(a) + ")";
                return false;
            }
            for (int n = a; n <= b; ++n) AddNumber(numbers, n);
        } else {
            int n;
            if (!ParseOneNumber(item, n, error)) return false;
            AddNumber(numbers, n);
        }
    }
    return true;
}

bool ParseSize(const std::string& text, int lo, int hi, int& width, int& height, std::string& error) {
    size_t x = text.find_first_of("xX");
    long long w, h;
    if (x == std::string::npos || !ParseWhole(text.substr(0, x), 0, 1LL << 40, w) ||
        !ParseWhole(text.substr(x + 1), 0, 1LL << 40, h)) {
        error = "'" + text + "' is not a size (write it as 800x600)";
        return false;
    }
    if (w < lo || w > hi || h < lo || h > hi) {
        error = "the size " + text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) +
                " pixels each way";
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

namespace {

// The command line word by word; an option's value comes after '=' or as the next word.
struct ArgReader {
    int argc;
    const char* const* argv;
    int i = 0;
    std::string arg{};         // the word, or the option's name before '='
    std::string inlineValue{}; // after '='
    bool hasInlineValue = false;

    void Read() {
        arg = argv[i];
        inlineValue.clear();
        hasInlineValue = false;
        if (arg.rfind("--", 0) != 0) return;
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
    }
    bool TakeValue(std::string& out, std::string& error) {
        if (hasInlineValue) {
            out = inlineValue;
            return true;
        }
        if (i + 1 >= argc) {
            error = "the option " + arg + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    }
    bool NoValue(std::string& error) const {
        if (!hasInlineValue) return true;
        error = "the option " + arg + " takes no value";
        return false;
    }
};

enum class Parsed { NotThis, Taken, Failed };

Parsed Result(bool ok) {
    return ok ? Parsed::Taken : Parsed::Failed;
}

// The outputs and what only a video uses (`videoOnly` keeps the last of those given).
Parsed ParseOutputOption(ArgReader& r, RenderOptions& options, std::string& videoOnly, std::string& error) {
    const std::string& arg = r.arg;
    if (arg == "-a" || arg == "--anim") return Result(r.TakeValue(options.animPath, error));
    if (arg == "-f" || arg == "--frames") return Result(r.TakeValue(options.framesDir, error));
    if (arg == "-c" || arg == "--sheet") return Result(r.TakeValue(options.sheetPath, error));
    if (arg == "-v" || arg == "--video") return Result(r.TakeValue(options.videoPath, error));
    if (arg == "--site") return Result(r.TakeValue(options.siteDir, error));
    if (arg == "--keep-others") {
        options.keepOthers = true;
        return Result(r.NoValue(error));
    }
    if (arg == "--music") {
        options.music = true;
        videoOnly = arg;
        return Result(r.NoValue(error));
    }
    if (arg == "--no-titles") {
        options.titles = false;
        videoOnly = arg;
        return Result(r.NoValue(error));
    }
    if (arg == "--sounds") {
        videoOnly = arg;
        return Result(r.TakeValue(options.soundsDir, error));
    }
    if (arg == "--fps" || arg == "--scale") {
        std::string text;
        long long v;
        const bool fps = arg == "--fps";
        const int hi = fps ? MaxVideoFps : MaxVideoScale;
        if (!r.TakeValue(text, error)) return Parsed::Failed;
        if (!ParseWhole(text, 1, hi, v)) {
            error = "the " + std::string(fps ? "frame rate" : "scale") + " '" + text + "' is not within 1.." +
                    std::to_string(hi);
            return Parsed::Failed;
        }
        (fps ? options.fps : options.scale) = int(v);
        videoOnly = arg;
        return Parsed::Taken;
    }
    if (arg == "--lossless") {
        options.lossless = true;
        videoOnly = arg;
        return Result(r.NoValue(error));
    }
    return Parsed::NotThis;
}

// What is rendered and how it looks.
Parsed ParsePlayOption(ArgReader& r, RenderOptions& options, std::string& error) {
    const std::string& arg = r.arg;
    std::string text;
    long long v;
    if (arg == "-n" || arg == "--numbers")
        return Result(r.TakeValue(text, error) && ParseFireworkNumbers(text, options.numbers, error));
    if (arg == "-s" || arg == "--size")
        return Result(r.TakeValue(text, error) &&
                      ParseSize(text, MinSkyPixels, MaxSkyPixels, options.width, options.height, error));
    if (arg == "--cell")
        return Result(r.TakeValue(text, error) && ParseSize(text, MinSkyPixels, MaxSkyPixels,
                                                            options.cellWidth, options.cellHeight, error));
    if (arg == "--seed") {
        if (!r.TakeValue(text, error)) return Parsed::Failed;
        if (!ParseWhole(text, 0, 4294967295LL, v)) {
            error = "the seed '" + text + "' is not a whole number within 0..4294967295";
            return Parsed::Failed;
        }
        options.seed = uint32_t(v);
        return Parsed::Taken;
    }
    if (arg == "--columns") {
        if (!r.TakeValue(text, error)) return Parsed::Failed;
        if (!ParseWhole(text, 1, MaxColumns, v)) {
            error = "the column count '" + text + "' is not within 1.." + std::to_string(MaxColumns);
            return Parsed::Failed;
        }
        options.columns = int(v);
        return Parsed::Taken;
    }
    if (arg == "--shell") {
        options.shell = true;
        return Result(r.NoValue(error));
    }
    if (arg == "-q" || arg == "--quiet") {
        options.quiet = true;
        return Result(r.NoValue(error));
    }
    if (arg == "--progress-lines") {
        options.progressLines = true;
        return Result(r.NoValue(error));
    }
    return Parsed::NotThis;
}

// A site is an output of its own: every show whole, a poster of each at --size with --seed.
bool CheckSiteOptions(const RenderOptions& options, bool otherOutput, const std::string& videoOnly,
                      std::string& error) {
    if (otherOutput) {
        error = "--site makes a folder of its own: give --anim, --frames, --sheet or --video in another run";
        return false;
    }
    if (!videoOnly.empty()) {
        error = "the option " + videoOnly + " is for a video, not for --site";
        return false;
    }
    if (!options.numbers.empty() || options.shell) {
        error = "--site plays each show whole, from 0 to its last number: leave out --numbers and --shell";
        return false;
    }
    return true;
}

// The options taken together: a show, an output, and a video that can be written as asked.
bool CheckRenderOptions(const RenderOptions& options, const std::string& videoOnly, std::string& error) {
    if (options.showPath.empty()) {
        error = "no show file given";
        return false;
    }
    const bool otherOutput = !options.animPath.empty() || !options.framesDir.empty() ||
                             !options.sheetPath.empty() || !options.videoPath.empty();
    if (!options.siteDir.empty()) return CheckSiteOptions(options, otherOutput, videoOnly, error);
    if (options.keepOthers) {
        error = "--keep-others goes with --site DIR";
        return false;
    }
    if (!options.moreShows.empty()) {
        error = "only one show file, please ('" + options.showPath + "' and '" + options.moreShows[0] +
                "' given); several shows make one --site";
        return false;
    }
    if (!otherOutput) {
        error = "nothing to write: give --anim FILE.webp, --frames DIR, --sheet FILE.png, --video FILE.webm "
                "or --site DIR";
        return false;
    }
    if (options.videoPath.empty()) {
        if (!videoOnly.empty()) {
            error = "the option " + videoOnly + " is for a video: give --video FILE.webm too";
            return false;
        }
        return true;
    }
    VideoContainer container;
    if (!VideoContainerFor(options.videoPath, container)) {
        error = "the video " + options.videoPath + " needs a name ending in .webm, .mp4 or .mkv";
        return false;
    }
    if (options.lossless && container == VideoContainer::Mp4) {
        error = "--lossless is VP9's: write the video as .webm or .mkv";
        return false;
    }
    const long long w = (long long)options.width * options.scale,
                    h = (long long)options.height * options.scale;
    if (w > MaxVideoPixels || h > MaxVideoPixels) {
        error = "the video would be " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
                std::to_string(MaxVideoPixels) + " each way (a smaller --size or --scale)";
        return false;
    }
    if (!options.lossless && (w % 2 || h % 2)) {
        error = "the video would be " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels; players want an even size each way (an even --size, or --scale 2)";
        return false;
    }
    return true;
}

} // namespace

bool ParseRenderArgs(int argc, const char* const* argv, RenderOptions& options, std::string& error) {
    options = RenderOptions{};
    std::string videoOnly;
    ArgReader r{argc, argv};
    for (r.i = 1; r.i < argc; ++r.i) {
        r.Read();
        const std::string& arg = r.arg;
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return true;
        }
        Parsed parsed = ParseOutputOption(r, options, videoOnly, error);
        if (parsed == Parsed::NotThis) parsed = ParsePlayOption(r, options, error);
        if (parsed == Parsed::Failed) return false;
        if (parsed == Parsed::Taken) continue;
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        }
        if (options.showPath.empty())
            options.showPath = arg;
        else
            options.moreShows.push_back(arg);
    }
    return CheckRenderOptions(options, videoOnly, error);
}
