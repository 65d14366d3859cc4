// What velmora-render writes: the same bytes for the same seed, frames that end black, an animation
// that holds exactly the frames with their clock ticks, one contact-sheet cell per firework, and
// a clear refusal with a non-zero exit for every bad input.
#include "core/tick_timer.h"
#include "tests/render/render_fixture.h"
#include "tools/render/contact_sheet.h"
#include "tools/render/firework_frames.h"
#include "tools/render/render_run.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <webp/demux.h>

namespace {

struct Frame {
    QImage image;
    FrameInfo info;
};

std::vector<Frame> Play(int number, bool shell, int width = 400, int height = 300, uint32_t seed = 1) {
    std::vector<Frame> frames;
    PlayFirework(number, width, height, seed, shell, [&](const QImage& sky, const FrameInfo& info) {
        frames.push_back({sky.copy(), info});
        return true;
    });
    return frames;
}

// Every frame of an animated WebP with its timestamp (the end of its display, in ms).
bool DecodeAnimation(const QByteArray& bytes, std::vector<QImage>& frames, std::vector<int>& ends) {
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return false;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels;
        int timestamp;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
        QImage frame(pixels, int(info.canvas_width), int(info.canvas_height), QImage::Format_ARGB32);
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
        ends.push_back(timestamp);
    }
    WebPAnimDecoderDelete(decoder);
    return true;
}

TEST_F(RenderTest, TheSameSeedGivesTheSameBytesAndAnotherSeedAnotherAnimation) {
    const QStringList common{"--size", "200x150", "--shell"};
    for (const char* run : {"1", "2"}) {
        const QString n = QString::fromLatin1(run);
        Run r = RunTool(common + QStringList{"--anim", Path("a") + n + ".webp", "--sheet",
                                             Path("s") + n + ".png", "--frames", Path("f") + n});
        ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    }
    EXPECT_EQ(Bytes(Path("a1.webp")), Bytes(Path("a2.webp")));
    EXPECT_EQ(Bytes(Path("s1.png")), Bytes(Path("s2.png")));
    const QStringList files = QDir(Path("f1")).entryList(QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 20);
    EXPECT_EQ(files, QDir(Path("f2")).entryList(QDir::Files, QDir::Name));
    for (const QString& file : files)
        EXPECT_EQ(Bytes(Path("f1/") + file), Bytes(Path("f2/") + file)) << file.toStdString();

    Run other = RunTool(common + QStringList{"--seed", "7", "--anim", Path("a3.webp")});
    ASSERT_EQ(other.exitCode, ExitDone) << other.err.toStdString();
    EXPECT_NE(Bytes(Path("a1.webp")), Bytes(Path("a3.webp")));
}

// The outputs share one pool of workers: written together (a video among them), each is the
// file it is when written alone.
TEST_F(RenderTest, EachOutputIsTheSameAloneOrWithTheOthers) {
    const QStringList common{"--size", "200x150", "--shell", "-n", "0-2"};
    Run together = RunTool(common + QStringList{"--anim", Path("all.webp"), "--sheet", Path("all.png"),
                                                "--frames", Path("all"), "--video", Path("all.webm")});
    ASSERT_EQ(together.exitCode, ExitDone) << together.err.toStdString();
    const struct {
        const char* option;
        const char* alone;
        const char* withOthers;
    } outputs[] = {{"--anim", "one.webp", "all.webp"}, {"--sheet", "one.png", "all.png"}};
    for (const auto& o : outputs) {
        Run alone = RunTool(common + QStringList{o.option, Path(o.alone)});
        ASSERT_EQ(alone.exitCode, ExitDone) << o.option << ": " << alone.err.toStdString();
        EXPECT_EQ(Bytes(Path(o.alone)), Bytes(Path(o.withOthers))) << o.option;
    }
    Run frames = RunTool(common + QStringList{"--frames", Path("one")});
    ASSERT_EQ(frames.exitCode, ExitDone) << frames.err.toStdString();
    const QStringList files = QDir(Path("one")).entryList(QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 20);
    EXPECT_EQ(files, QDir(Path("all")).entryList(QDir::Files, QDir::Name));
    for (const QString& file : files)
        EXPECT_EQ(Bytes(Path("one/") + file), Bytes(Path("all/") + file)) << file.toStdString();
}

// A program that runs the tool reads its progress from standard output, one line a step.
TEST_F(RenderTest, ProgressLinesCountTheFireworksAndTheVideosFrames) {
    Run sheet = RunTool({"-n", "0-2", "--sheet", Path("p.png"), "--progress-lines"});
    ASSERT_EQ(sheet.exitCode, ExitDone) << sheet.err.toStdString();
    EXPECT_EQ(sheet.out, "fireworks 0 3\nfireworks 1 3\nfireworks 2 3\nfireworks 3 3\n");
    Run video = RunTool({"-n", "0", "--size", "200x150", "--video", Path("p.webm"), "--progress-lines"});
    ASSERT_EQ(video.exitCode, ExitDone) << video.err.toStdString();
    const QStringList lines = video.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "fireworks 0 1");
    EXPECT_EQ(lines[1], "fireworks 1 1");
    for (qsizetype i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("video ")) << lines[i].toStdString();
    EXPECT_TRUE(QFileInfo(Path("p.webm")).size() > 0);
}

TEST_F(RenderTest, TheAnimationHoldsEveryFrameExactlyForItsClockTicks) {
    Run r =
        RunTool({"-n", "0,2", "--size", "200x150", "--anim", Path("show.webp"), "--frames", Path("frames")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();

    std::vector<QImage> decoded;
    std::vector<int> ends;
    ASSERT_TRUE(DecodeAnimation(Bytes(Path("show.webp")), decoded, ends));
    const QStringList pngs = QDir(Path("frames")).entryList({"*.png"}, QDir::Files, QDir::Name);

    // Firework 0 waits 1 ms (one tick a turn), firework 2 waits 100 ms (two ticks a turn) and is
    // put out at turn 12: its twelve frames close the animation.
    const std::vector<Frame> round = Play(RoundNo, false, 200, 150);
    ASSERT_EQ(size_t(pngs.size()), round.size() + 12);
    // The encoder stores a run of identical turns once, with their durations added; so every turn
    // must be found, pixel for pixel, in the stored frame showing at the moment the turn begins.
    ASSERT_LE(decoded.size(), size_t(pngs.size()));
    double start = 0;
    size_t shown = 0;
    for (int k = 0; k < pngs.size(); ++k) {
        while (shown < ends.size() && ends[shown] <= int(std::llround(start))) ++shown;
        ASSERT_LT(shown, decoded.size()) << "frame " << k;
        ASSERT_EQ(decoded[shown], QImage(Path("frames/") + pngs[k]).convertToFormat(QImage::Format_RGB32))
            << "frame " << k;
        start += (size_t(k) < round.size() ? 1 : 2) * ClassicTickMs;
    }
    EXPECT_EQ(ends.back(), int(std::llround(start)));

    const QString index = QString::fromUtf8(Bytes(Path("frames/frames.ffconcat")));
    EXPECT_TRUE(index.startsWith("ffconcat version 1.0\n"));
    EXPECT_EQ(index.count("\nfile "), pngs.size());
    EXPECT_TRUE(index.contains("# firework 2, turn 12\nfile " + pngs.last() + "\nduration 0.109890\n"));
}

TEST_F(RenderTest, ABurstEndsOnAnAllBlackFrameWhetherItDiesOrIsPutOut) {
    for (int number : {RoundNo, MarbleNo, ForcedNo}) {
        const std::vector<Frame> frames = Play(number, false);
        ASSERT_FALSE(frames.empty());
        int64_t mostLit = 0;
        for (const Frame& f : frames) mostLit = std::max(mostLit, LitPixels(f.image));
        EXPECT_GT(mostLit, 50) << "firework " << number;
        EXPECT_TRUE(frames.back().info.last) << "firework " << number;
        EXPECT_TRUE(AllBlack(frames.back().image)) << "firework " << number;
        for (size_t k = 0; k + 1 < frames.size(); ++k) EXPECT_FALSE(frames[k].info.last);
    }
    EXPECT_EQ(Play(ForcedNo, false).size(), 12u);
}

TEST_F(RenderTest, TheRisingShellComesFirstAndLeavesTheBurstAsItIs) {
    const std::vector<Frame> bare = Play(MarbleNo, false);
    const std::vector<Frame> withShell = Play(MarbleNo, true);
    ASSERT_EQ(withShell.size(), bare.size() + 7); // a burst at y 560 hands over on the seventh tick
    for (size_t k = 0; k < 7; ++k) EXPECT_TRUE(withShell[k].info.shell);
    for (size_t k = 0; k < bare.size(); ++k) {
        EXPECT_FALSE(withShell[k + 7].info.shell);
        ASSERT_EQ(withShell[k + 7].image, bare[k].image) << "turn " << k + 1;
    }
}

TEST_F(RenderTest, AFireworkLooksTheSameAloneOrAfterOthers) {
    const std::vector<Frame> alone = Play(MarbleNo, false);
    Play(ForcedNo, false);
    Play(RoundNo, true);
    const std::vector<Frame> after = Play(MarbleNo, false);
    ASSERT_EQ(alone.size(), after.size());
    for (size_t k = 0; k < alone.size(); ++k) ASSERT_EQ(alone[k].image, after[k].image) << "turn " << k + 1;
}

TEST_F(RenderTest, TheContactSheetHasOneCaptionedCellPerFireworkOfTheShow) {
    // Without numbers the show's 0..LastNo is rendered: here 0, 1 and 2 (3 on are free slots).
    Run r =
        RunTool({"--size", "400x300", "--sheet", Path("sheet.png"), "--columns", "2", "--cell", "100x75"});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    const QImage sheet = QImage(Path("sheet.png")).convertToFormat(QImage::Format_RGB32);
    const SheetLayout layout = SheetLayoutFor(3, 2, 100, 75);
    ASSERT_EQ(sheet.size(), QSize(layout.width, layout.height));
    EXPECT_EQ(layout.rows, 2);

    auto countLit = [&](const QRect& rect, uint32_t background) {
        int lit = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) lit += sheet.pixel(x, y) != background;
        return lit;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(countLit(SheetPictureRect(layout, i), 0xFF000000u), 20) << "cell " << i;
        EXPECT_GT(countLit(SheetCaptionRect(layout, i), SheetBackground), 20) << "caption " << i;
    }
    // The fourth place of the grid stays empty sheet.
    const QRect empty = SheetPictureRect(layout, 3).united(SheetCaptionRect(layout, 3));
    EXPECT_EQ(countLit(empty, SheetBackground), 0);
}

TEST(ContactSheet, TheGridHoldsEveryCellWithNoEmptyRow) {
    for (int count : {1, 2, 3, 10, 30, 31, 100}) {
        for (int columns : {0, 1, 4, 10}) {
            const SheetLayout l = SheetLayoutFor(count, columns, 200, 150);
            EXPECT_GE(l.columns * l.rows, count) << count << " in " << columns;
            EXPECT_LT((l.rows - 1) * l.columns, count) << count << " in " << columns;
            if (columns == 0) {
                EXPECT_LE(std::abs(l.columns - l.rows), 1) << count;
            }
            const QRect last = SheetCaptionRect(l, count - 1);
            EXPECT_TRUE(QRect(0, 0, l.width, l.height).contains(last)) << count << " in " << columns;
        }
    }
    EXPECT_EQ(SheetCaption(7, QStringLiteral("紅牡丹　  ")), QStringLiteral("7  紅牡丹"));
}

TEST_F(RenderTest, EveryBadInputExitsNonZeroWithItsMessage) {
    QFile shortShow(Path("short.tov"));
    ASSERT_TRUE(shortShow.open(QIODevice::WriteOnly));
    shortShow.write(QByteArray(5000, '\0'));
    shortShow.close();
    ASSERT_TRUE(QDir().mkpath(Path("folder.webp")));
    ASSERT_TRUE(QDir().mkpath(Path("folder.webm")));
    QFile plain(Path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case {
        const char* name;
        QStringList args; // after the fixture show, unless noShow
        bool noShow;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"missing show",
         {Path("none.tov"), "--anim", Path("a.webp")},
         true,
         ExitFailed,
         "none.tov: no such file"},
        {"short show",
         {Path("short.tov"), "--anim", Path("a.webp")},
         true,
         ExitFailed,
         "too short for a show file"},
        {"show that is a folder", {dir.path(), "--anim", Path("a.webp")}, true, ExitFailed, "is a folder"},
        {"number above 99",
         {"-n", "100", "--anim", Path("a.webp")},
         false,
         ExitUsage,
         "100 is outside 0..99"},
        {"negative number",
         {"-n", "3,-1", "--anim", Path("a.webp")},
         false,
         ExitUsage,
         "-1 is outside 0..99"},
        {"output in a missing folder",
         {"--anim", Path("no/such/a.webp")},
         false,
         ExitFailed,
         "does not exist"},
        {"output that is a folder",
         {"--anim", Path("folder.webp")},
         false,
         ExitFailed,
         "is a folder, not a file"},
        {"frames folder that is a file",
         {"--frames", Path("plain")},
         false,
         ExitFailed,
         "is a file, not a folder"},
        {"sheet in a missing folder", {"--sheet", Path("no/s.png")}, false, ExitFailed, "does not exist"},
        {"nothing to write", {}, false, ExitUsage, "nothing to write"},
        {"unknown option", {"--anim", Path("a.webp"), "--loop"}, false, ExitUsage, "unknown option --loop"},
        {"bad size", {"--anim", Path("a.webp"), "--size", "800x0"}, false, ExitUsage, "outside 8..8000"},
        {"video in a missing folder",
         {"--video", Path("no/such/a.webm")},
         false,
         ExitFailed,
         "does not exist"},
        {"video that is a folder",
         {"--video", Path("folder.webm")},
         false,
         ExitFailed,
         "is a folder, not a file"},
        {"video of no known kind", {"--video", Path("a.mov")}, false, ExitUsage, ".webm, .mp4 or .mkv"},
        {"sounds folder that is not one",
         {"--video", Path("a.webm"), "--sounds", Path("no/such")},
         false,
         ExitFailed,
         "is not a folder"},
    };
    for (const Case& c : cases) {
        Run r = RunTool(c.args, !c.noShow);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("velmora-render: ")) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.name << ": " << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("a.webp"))) << "no refused run may write anything";
}

TEST_F(RenderTest, AFreeSlotAskedForIsRenderedWithAWarning) {
    Run r = RunTool({"-n", "2-3", "--sheet", Path("sheet.png"), "--cell", "40x30"});
    EXPECT_EQ(r.exitCode, ExitWarnings);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("firework 3 is a free slot"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("firework 2 ")) << r.err.toStdString();
    EXPECT_EQ(QImage(Path("sheet.png")).size(),
              QSize(SheetLayoutFor(2, 0, 40, 30).width, SheetLayoutFor(2, 0, 40, 30).height));
}

TEST_F(RenderTest, ARefusedOutputLeavesAnEarlierFileAsItWas) {
    QFile old(Path("old.webp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier animation");
    old.close();
    Run r = RunTool({"--anim", Path("old.webp"), "--sheet", Path("no/such/sheet.png")});
    EXPECT_EQ(r.exitCode, ExitFailed);
    EXPECT_EQ(Bytes(Path("old.webp")), QByteArray("an earlier animation"));
}

TEST_F(RenderTest, NoPictureOrVideoReplacesAShowFileByNameOrThroughALink) {
    const QByteArray show = Bytes(QString::fromStdString(showPath));
    for (const char* name : {"Aki.tov", "NATSU.TOV", "tovani.std"})
        ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), Path(name)));
    ASSERT_TRUE(QFile::link(Path("Aki.tov"), Path("link.webp")));
    ASSERT_TRUE(QFile::link(Path("Aki.tov"), Path("link.png")));
    ASSERT_TRUE(QFile::link(Path("Aki.tov"), Path("link.webm")));
    struct Case {
        const char* option;
        const char* output;
        const char* show; // the file that must stay as it was
    };
    const Case cases[] = {
        {"--anim", "Aki.tov", "Aki.tov"},     {"--sheet", "Aki.tov", "Aki.tov"},
        {"--anim", "NATSU.TOV", "NATSU.TOV"}, {"--sheet", "tovani.std", "tovani.std"},
        {"--anim", "link.webp", "Aki.tov"},   {"--sheet", "link.png", "Aki.tov"},
        {"--video", "link.webm", "Aki.tov"},  {"--anim", "new.tov", nullptr},
    };
    for (const Case& c : cases) {
        Run r = RunTool({"-n", "0", c.option, Path(c.output)});
        EXPECT_EQ(r.exitCode, ExitFailed) << c.option << " " << c.output << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("is a show file")) << c.output << ": " << r.err.toStdString();
        if (c.show)
            EXPECT_EQ(Bytes(Path(c.show)), show) << c.output;
        else
            EXPECT_FALSE(QFile::exists(Path(c.output)));
    }
}

TEST_F(RenderTest, AFrameThatCannotBeWrittenStopsTheRenderAndSaysWhich) {
    ASSERT_TRUE(QDir().mkpath(Path("frames/00005.png"))); // a folder where frame 5 should go
    Run r = RunTool({"-n", "0", "--frames", Path("frames"), "--anim", Path("a.webp")});
    EXPECT_EQ(r.exitCode, ExitFailed);
    EXPECT_TRUE(r.err.contains("cannot write") && r.err.contains("00005.png")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("a.webp")));
    EXPECT_FALSE(QFile::exists(Path("frames/frames.ffconcat")));
}

TEST_F(RenderTest, ARunWithoutATerminalSaysNothingWhenAllGoesWell) {
    Run r = RunTool({"-n", "1", "--anim", Path("quiet.webp")});
    EXPECT_EQ(r.exitCode, ExitDone);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

TEST_F(RenderTest, HelpExitsZeroAndNamesEveryOutput) {
    Run r = RunTool({"--help"}, false);
    EXPECT_EQ(r.exitCode, ExitDone);
    for (const char* s : {"--anim FILE.webp", "--frames DIR", "--sheet FILE.png", "Examples:"})
        EXPECT_TRUE(r.out.contains(s)) << s;
}

} // namespace
