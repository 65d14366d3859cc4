// The command line: firework lists, sizes, seeds, and the usage faults it refuses.
#include "tools/render/render_options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(RenderOptions, FireworkListsGiveTheNumbersInTheOrderAskedEachOnce) {
    struct Case {
        const char* text;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"7", {7}},
        {"1,4,9", {1, 4, 9}},
        {"10-13", {10, 11, 12, 13}},
        {"0-2,7, 9", {0, 1, 2, 7, 9}},
        {"5,3-6", {5, 3, 4, 6}},
        {"99", {99}},
        {"all", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> numbers;
        std::string error;
        EXPECT_TRUE(ParseFireworkNumbers(c.text, numbers, error)) << c.text << ": " << error;
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
}

TEST(RenderOptions, BadFireworkListsAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"100", "outside 0..99"},    {"-1", "outside 0..99"},     {"5-120", "outside 0..99"},
        {"9-3", "runs backwards"},   {"seven", "not a firework"}, {"1,,2", "empty item"},
        {"", "no firework numbers"},
    };
    for (const Case& c : cases) {
        std::vector<int> numbers;
        std::string error;
        EXPECT_FALSE(ParseFireworkNumbers(c.text, numbers, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(RenderOptions, SizesAreWidthByHeightWithinTheLimits) {
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(ParseSize("1280x960", 8, 8000, w, h, error));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    for (const char* bad : {"800", "0x600", "800x", "x600", "-800x600", "9000x600", "800x6OO", "8e2x600"})
        EXPECT_FALSE(ParseSize(bad, 8, 8000, w, h, error)) << bad;
}

TEST(RenderOptions, ACommandLineSetsEveryOption) {
    const char* argv[] = {
        "velmora-render", "show.tov", "-n",           "3-4",     "--anim", "a.webp", "--frames=f",
        "--sheet",        "s.png",    "--size",       "400x300", "--seed", "42",     "--shell",
        "--columns",      "5",        "--cell=80x60", "-q"};
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(ParseRenderArgs(int(std::size(argv)), argv, o, error)) << error;
    EXPECT_EQ(o.showPath, "show.tov");
    EXPECT_EQ(o.numbers, (std::vector<int>{3, 4}));
    EXPECT_EQ(o.animPath, "a.webp");
    EXPECT_EQ(o.framesDir, "f");
    EXPECT_EQ(o.sheetPath, "s.png");
    EXPECT_EQ(o.width, 400);
    EXPECT_EQ(o.height, 300);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.shell);
    EXPECT_EQ(o.columns, 5);
    EXPECT_EQ(o.cellWidth, 80);
    EXPECT_EQ(o.cellHeight, 60);
    EXPECT_TRUE(o.quiet);
}

TEST(RenderOptions, DefaultsAreTheWholeShowAtFullSizeWithAFixedSeedAndNoShell) {
    const char* argv[] = {"velmora-render", "show.tov", "--anim", "a.webp"};
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(ParseRenderArgs(int(std::size(argv)), argv, o, error)) << error;
    EXPECT_TRUE(o.numbers.empty());
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_FALSE(o.shell);
}

TEST(RenderOptions, UsageFaultsAreNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--anim", "a.webp"}, "no show file"},
        {{"show.tov"}, "nothing to write"},
        {{"show.tov", "--anim"}, "needs a value"},
        {{"show.tov", "--anim", "a.webp", "--bogus"}, "unknown option --bogus"},
        {{"show.tov", "other.tov", "--anim", "a.webp"}, "only one show file"},
        {{"show.tov", "--anim", "a.webp", "--seed", "-3"}, "seed"},
        {{"show.tov", "--anim", "a.webp", "--seed", "4294967296"}, "seed"},
        {{"show.tov", "--sheet", "s.png", "--columns", "0"}, "column count"},
        {{"show.tov", "--anim", "a.webp", "--shell=yes"}, "takes no value"},
        {{"show.tov", "--video", "a.avi"}, "ending in .webm, .mp4 or .mkv"},
        {{"show.tov", "--video", "a.mp4", "--lossless"}, "write the video as .webm or .mkv"},
        {{"show.tov", "--video", "a.webm", "--fps", "0"}, "frame rate '0' is not within 1..120"},
        {{"show.tov", "--video", "a.webm", "--scale", "9"}, "scale '9' is not within 1..8"},
        {{"show.tov", "--anim", "a.webp", "--fps", "25"}, "--fps is for a video"},
        {{"show.tov", "--video", "a.webm", "--size", "81x60"}, "even size"},
        {{"show.tov", "--video", "a.webm", "--size", "2000x1500", "--scale", "5"}, "at most 8192"},
        {{"show.tov", "--anim", "a.webp", "--no-titles"}, "--no-titles is for a video"},
        {{"show.tov", "--site", "web", "--video", "a.webm"}, "--site makes a folder of its own"},
        {{"show.tov", "--site", "web", "-n", "3"}, "leave out --numbers and --shell"},
        {{"show.tov", "--site", "web", "--fps", "25"}, "--fps is for a video, not for --site"},
        {{"show.tov", "--site"}, "needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"velmora-render"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RenderOptions o;
        std::string error;
        EXPECT_FALSE(ParseRenderArgs(int(argv.size()), argv.data(), o, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(RenderOptions, HelpExplainsEveryOptionWithExamples) {
    for (const char* option : {"--anim",
                               "--frames",
                               "--sheet",
                               "--numbers",
                               "--size",
                               "--seed",
                               "--shell",
                               "--columns",
                               "--cell",
                               "--video",
                               "--fps",
                               "--scale",
                               "--sounds",
                               "--lossless",
                               "--no-titles",
                               "--site",
                               "python3 -m http.server",
                               "--quiet",
                               "--help",
                               "Examples:",
                               "Exit status"})
        EXPECT_NE(std::string(RenderHelpText).find(option), std::string::npos) << option;
}

} // namespace
