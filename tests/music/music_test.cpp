// Music shows: real tracks made by sox decoded through FFmpeg and analysed by aubio, the cue
// file's text and everything it refuses, and shells launched so that their bursts meet the cues.
#include "core/context.h"
#include "music/cue_file.h"
#include "music/music_analysis.h"
#include "music/music_audio.h"
#include "music/music_show.h"

#include "engine/globals.h"
#include "store/descriptor.h"
#include "store/show_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Scratch {
    std::string dir;
    Scratch() {
        char name[] = "/tmp/velmora-music-XXXXXX";
        dir = mkdtemp(name);
    }
    ~Scratch() { EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    std::string operator/(const std::string& name) const { return dir + "/" + name; }
};

// A track with a beat every 60/bpm seconds from 0 (tests/music/make_track.sh); the ending of
// `path` picks its format.
bool MakeTrack(const std::string& path, int bpm, double seconds) {
    const std::string command = "bash '" VELMORA_SOURCE_DIR "/tests/music/make_track.sh' " +
                                std::to_string(bpm) + " " + std::to_string(seconds) + " '" + path + "'";
    return std::system(command.c_str()) == 0;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(MusicAudio, DecodesEveryFormatToTheSameLength) {
    Scratch s;
    for (const char* name :
         {"track.wav", "track.flac", "track.ogg", "track.mp3", "track.m4a", "track.opus"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakeTrack(s / name, 120, 10));
        MusicAudio audio;
        std::string why;
        ASSERT_TRUE(DecodeMusic(s / name, 48000, audio, why)) << why;
        EXPECT_EQ(audio.rate, 48000);
        EXPECT_NEAR(audio.Seconds(), 10.0, 0.08); // encoders pad the end a little
        float loudest = 0;
        for (float v : audio.samples) loudest = std::max(loudest, std::fabs(v));
        EXPECT_GT(loudest, 0.1f);
        EXPECT_LE(loudest, 1.5f);
    }
}

TEST(MusicAudio, RefusesWhatIsNoMusicWithAReasonAndLeavesNothing) {
    Scratch s;
    WriteText(s / "text.ogg", "this is not music at all\n");
    WriteText(s / "empty.mp3", "");
    ASSERT_EQ(mkdir((s / "folder.ogg").c_str(), 0700), 0);
    for (const char* name : {"text.ogg", "empty.mp3", "folder.ogg", "missing.flac"}) {
        SCOPED_TRACE(name);
        MusicAudio audio;
        audio.samples.assign(10, 1.f);
        std::string why;
        EXPECT_FALSE(DecodeMusic(s / name, 48000, audio, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(audio.Frames(), 0);
    }
}

TEST(MusicAudio, HashIsTheFilesSha256) {
    Scratch s;
    WriteText(s / "abc", "abc");
    EXPECT_EQ(MusicFileHash(s / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(MusicFileHash(s / "none"), "");
}

TEST(MusicAnalysis, FindsTheTempoAndTheBeatsOfATrack) {
    Scratch s;
    ASSERT_TRUE(MakeTrack(s / "track.flac", 120, 20));
    MusicAudio audio;
    std::string why;
    ASSERT_TRUE(DecodeMusic(s / "track.flac", 44100, audio, why)) << why;
    const MusicAnalysis a = AnalyseMusic(audio);
    EXPECT_NEAR(a.bpm, 120, 3);
    EXPECT_GE(a.beats.size(), 36u);
    // Every beat found is on a kick, within 70 ms (the window beat trackers are judged by).
    for (const MusicMark& b : a.beats) {
        const double phase = std::fmod(b.seconds, 0.5);
        EXPECT_LT(std::min(phase, 0.5 - phase), 0.07) << b.seconds;
        EXPECT_GT(b.strength, 0.3f);
    }
    EXPECT_GE(a.onsets.size(), 36u);
}

TEST(MusicAnalysis, TextKeepsItAndRefusesAnotherVersionOrDamage) {
    MusicAnalysis a;
    a.seconds = 12.5;
    a.bpm = 118.25;
    a.beats = {{0.5, 0.25f}, {1.0, 1.f}};
    a.onsets = {{0.49, 0.5f}};
    a.loudness = {0.f, 0.5f, 1.f};
    MusicAnalysis back;
    ASSERT_TRUE(ParseAnalysisText(AnalysisText(a), back));
    EXPECT_EQ(AnalysisText(back), AnalysisText(a));
    for (const std::string& bad :
         {std::string("velmora-beats 2\nloudness\n"), std::string("velmora-beats 1\n"),
          std::string("velmora-beats 1\nseconds 10\nbeat 11 0.5\nloudness\n"),
          std::string("velmora-beats 1\nseconds 10\nbeat 2 0.5\nbeat 1 0.5\nloudness\n")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseAnalysisText(bad, back));
    }
}

TEST(MusicAnalysis, ATrackIsAnalysedOnceAndThenReadFromTheCache) {
    Scratch s;
    setenv("XDG_CACHE_HOME", (s / "cache").c_str(), 1);
    ASSERT_TRUE(MakeTrack(s / "click.wav", 100, 8));
    MusicAnalysis first, second;
    std::string why;
    ASSERT_TRUE(AnalyseMusicFile(s / "click.wav", 44100, first, nullptr, why)) << why;
    const std::string kept = AnalysisCachePath(MusicFileHash(s / "click.wav"));
    ASSERT_EQ(access(kept.c_str(), R_OK), 0) << kept;
    // A kept analysis is what the next open reads: change it and the change comes back.
    MusicAnalysis marked = first;
    marked.bpm = 77;
    WriteText(kept, AnalysisText(marked));
    ASSERT_TRUE(AnalyseMusicFile(s / "click.wav", 44100, second, nullptr, why)) << why;
    EXPECT_EQ(second.bpm, 77);
    unsetenv("XDG_CACHE_HOME");
}

TEST(CueFile, TextRoundTripsWhateverTheLocale) {
    // The desktop program runs in the user's locale, where a decimal point may be a comma.
    const std::string was = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    struct Back {
        std::string locale;
        ~Back() { std::setlocale(LC_ALL, locale.c_str()); }
    } back_to{was};
    if (!german) GTEST_LOG_(INFO) << "no de_DE.UTF-8 here: checked in the locale the test runs in";
    CueSheet sheet;
    sheet.music = "夏祭り 2.ogg";
    sheet.hash = std::string(64, 'a');
    sheet.offset = 1.25;
    sheet.cues = {{0.5, 0}, {12.48, 3}, {12.48, 99}};
    const std::string text = CueSheetText(sheet);
    EXPECT_EQ(text, "velmora-cues 1\nmusic = 夏祭り 2.ogg\nsha256 = " + std::string(64, 'a') +
                        "\noffset = 1.250\n0.500 0\n12.480 3\n12.480 99\n");
    CueSheet back;
    std::string why;
    ASSERT_TRUE(ParseCueSheet("velmora-cues 1\n# made by hand\n\n" + text.substr(15), 20, back, why)) << why;
    EXPECT_EQ(CueSheetText(back), text);
}

// What a save replaces is kept beside the show's own versions, once, and a version folder that
// cannot be made stops the save with the file as it was.
TEST(CueFile, ASaveKeepsTheBytesItReplacesInTheShowsVersions) {
    Scratch s;
    const std::string path = s / "hanabi.cues";
    CueSheet a;
    a.music = "m.ogg";
    a.cues = {{1, 2}};
    CueSheet b = a;
    b.cues = {{2, 3}};
    std::string why;
    auto kept = [&] {
        std::vector<std::string> texts;
        std::vector<std::string> names;
        if (!FolderNames(s / ".versions/hanabi", names).ok()) return texts;
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            std::ifstream in(s / (".versions/hanabi/" + n), std::ios::binary);
            texts.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return texts;
    };
    ASSERT_TRUE(WriteCueFile(path, a, why)) << why;
    EXPECT_TRUE(kept().empty()); // a new file replaces nothing
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WriteCueFile(path, b, why)) << why;
    EXPECT_EQ(kept(), (std::vector<std::string>{CueSheetText(a), CueSheetText(b)}));

    ASSERT_EQ(std::system(("rm -rf '" + s / ".versions/hanabi" + "'").c_str()), 0);
    WriteText(s / ".versions/hanabi", "not a folder");
    EXPECT_FALSE(WriteCueFile(path, a, why));
    EXPECT_FALSE(why.empty());
    CueSheet back;
    ASSERT_TRUE(ReadCueFile(path, 0, back, why)) << why;
    EXPECT_EQ(CueSheetText(back), CueSheetText(b));
}

struct BadSheet {
    const char* name;
    std::string text;
    const char* says; // part of the reason
};
// A failing case names itself rather than its bytes.
void PrintTo(const BadSheet& c, std::ostream* os) {
    *os << c.name;
}

class CueFileRefuses : public testing::TestWithParam<BadSheet> {};

TEST_P(CueFileRefuses, WithTheLineAndLeavesTheSheetAsItWas) {
    CueSheet sheet;
    sheet.music = "kept.ogg";
    std::string why;
    EXPECT_FALSE(ParseCueSheet(GetParam().text, 60, sheet, why));
    EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
    EXPECT_EQ(sheet.music, "kept.ogg");
}

const std::string Head = "velmora-cues 1\nmusic = a.ogg\n";
INSTANTIATE_TEST_SUITE_P(
    Cases, CueFileRefuses,
    testing::Values(BadSheet{"Empty", "", "1 行目"},
                    BadSheet{"OtherVersion", "velmora-cues 2\nmusic = a.ogg\n", "1 行目"},
                    BadSheet{"NoMusic", "velmora-cues 1\n1.0 3\n", "音楽ファイルの名前がありません"},
                    BadSheet{"MusicInAFolder", "velmora-cues 1\nmusic = ../x.ogg\n", "2 行目"},
                    BadSheet{"MusicWithAControl", "velmora-cues 1\nmusic = a\x1b[2J.ogg\n", "2 行目"},
                    BadSheet{"ShortHash", Head + "sha256 = abc\n", "3 行目"},
                    BadSheet{"UnknownKey", Head + "volume = 3\n", "3 行目"},
                    BadSheet{"FireworkPast99", Head + "1.0 100\n", "0 から 99"},
                    BadSheet{"NegativeFirework", Head + "1.0 -1\n", "0 から 99"},
                    BadSheet{"HalfAFirework", Head + "1.0 2.5\n", "0 から 99"},
                    BadSheet{"OutOfOrder", Head + "2.0 1\n1.0 2\n", "4 行目"},
                    BadSheet{"PastTheMusic", Head + "61 1\n", "長さ"},
                    BadSheet{"NotANumber", Head + "nan 1\n", "形"},
                    BadSheet{"HugeNumber", Head + "1e999 1\n", "形"},
                    BadSheet{"NoFirework", Head + "1.5\n", "形"},
                    BadSheet{"FarOffset", Head + "offset = 9999\n", "オフセット"},
                    BadSheet{"LongLine", Head + std::string(5000, '1') + " 1\n", "長すぎ"}),
    [](const testing::TestParamInfo<BadSheet>& info) { return std::string(info.param.name); });

TEST(CueFile, FileIsBesideTheShowAndWrittenWhole) {
    EXPECT_EQ(CueFileFor("/a/b/hanabi.tov"), "/a/b/hanabi.cues");
    EXPECT_EQ(CueFileFor("hanabi.TOV"), "hanabi.cues");
    EXPECT_EQ(CueFileFor("/a.b/hanabi"), "/a.b/hanabi.cues");
    EXPECT_EQ(CueFileFor(".tov"), ".tov.cues");
    Scratch s;
    CueSheet sheet;
    sheet.music = "m.ogg";
    sheet.cues = {{1, 2}};
    std::string why;
    ASSERT_TRUE(WriteCueFile(s / "show.cues", sheet, why)) << why;
    CueSheet back;
    ASSERT_TRUE(ReadCueFile(s / "show.cues", 0, back, why)) << why;
    EXPECT_EQ(CueSheetText(back), CueSheetText(sheet));
    EXPECT_FALSE(ReadCueFile(s / "none.cues", 0, back, why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(WriteCueFile(s / "no-folder/show.cues", sheet, why));
    EXPECT_FALSE(why.empty());
}

std::string Output(const std::string& command, int& status) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
        status = pclose(p);
    }
    return out;
}

TEST(CueFile, VelmoraTovListsTheCuesWithTheirFireworksAndRefusesADamagedFile) {
    Scratch s;
    ASSERT_EQ(std::system(("cp '" VELMORA_SHARE_DIR "/Zandrel.tov' '" + (s / "hanabi.tov") + "'").c_str()),
              0);
    WriteText(s / "hanabi.cues", "velmora-cues 1\nmusic = m.ogg\n1.5 0\n62.25 1\n");
    int status = -1;
    const std::string out = Output("'" VELMORA_TOV "' cues '" + (s / "hanabi.cues") + "'", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("1.500 0   # 0:01.500 紅牡丹\n"), std::string::npos) << out;
    EXPECT_NE(out.find("62.250 1   # 1:02.250 金の菊\n"), std::string::npos) << out;
    WriteText(s / "bad.cues", "velmora-cues 1\nmusic = m.ogg\n1.5 100\n");
    Output("'" VELMORA_TOV "' cues '" + (s / "bad.cues") + "' 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

class MusicShow : public testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        ASSERT_TRUE(ReadShowFile(VELMORA_SHARE_DIR "/Zandrel.tov").ok());
    }
};

TEST_F(MusicShow, ADryRunGivesEachFireworkItsRiseBurstAndSound) {
    const FireworkSpan a = MeasureFirework(0, 1);
    EXPECT_TRUE(a.ends);
    EXPECT_GT(a.riseSeconds, 0.5);
    EXPECT_GT(a.burstSeconds, 0.5);
    EXPECT_GE(a.soundSeconds, 0);
    EXPECT_LT(a.soundSeconds, a.burstSeconds);
    // A higher burst point takes the shell longer to reach.
    Fireworks[1] = Fireworks[0];
    Fireworks[1].PosY = Fireworks[0].PosY - 200;
    EXPECT_GT(MeasureFirework(1, 1).riseSeconds, a.riseSeconds);
    // The same firework measures the same every time.
    const FireworkSpan again = MeasureFirework(0, 1);
    EXPECT_EQ(again.riseSeconds, a.riseSeconds);
    EXPECT_EQ(again.burstSeconds, a.burstSeconds);
}

TEST_F(MusicShow, ShellsLeaveEarlyByTheirRiseAndALaunchCutsTheOneInTheAir) {
    std::array<FireworkSpan, 100> spans{};
    spans[1] = {2.0, 5.0, 0.5, true};
    spans[2] = {1.0, 3.0, 0.5, true};
    CueSheet sheet;
    sheet.offset = 0.5;
    sheet.cues = {{1.0, 2}, {10.0, 1}, {13.0, 2}, {13.5, 1}};
    const auto launches = ScheduleCues(sheet, spans);
    ASSERT_EQ(launches.size(), 4u);
    // 2 bursts at 1.5: launched at 0.5, free at 4.5.
    EXPECT_DOUBLE_EQ(launches[0].launch, 0.5);
    EXPECT_DOUBLE_EQ(launches[0].end, 4.5);
    EXPECT_FALSE(launches[0].cut);
    // 1 bursts at 10.5 and should last to 15.5, but 1 (cued at 14) leaves at 12.0: it cuts it.
    EXPECT_EQ(launches[1].number, 1);
    EXPECT_DOUBLE_EQ(launches[1].launch, 8.5);
    // 1 cued at 14.0 leaves at 12.0, before 2 cued at 13.5 leaves at 12.5: the order of flight changes.
    EXPECT_EQ(launches[2].number, 1);
    EXPECT_DOUBLE_EQ(launches[2].launch, 12.0);
    EXPECT_TRUE(launches[1].cut);
    EXPECT_DOUBLE_EQ(launches[1].end, 12.0);
    EXPECT_EQ(launches[3].number, 2);
    EXPECT_TRUE(launches[2].cut);
    // A cue too early for its shell starts the show with it, late.
    sheet.offset = 0;
    sheet.cues = {{0.5, 1}};
    const auto early = ScheduleCues(sheet, spans);
    ASSERT_EQ(early.size(), 1u);
    EXPECT_TRUE(early[0].early);
    EXPECT_DOUBLE_EQ(early[0].launch, 0);
    EXPECT_DOUBLE_EQ(early[0].burst, 2.0);
}

TEST_F(MusicShow, AutoPutsBurstsOnStrongBeatsAndNeverOverlapsThem) {
    const auto spans = MeasureShow(1);
    MusicAnalysis a;
    a.seconds = 120;
    for (int i = 0; i < 240; ++i) a.beats.push_back({0.25 + 0.5 * i, (i % 4 == 0) ? 1.f : 0.2f});
    for (AutoOrder order : {AutoOrder::ShowOrder, AutoOrder::ByFit}) {
        const auto cues = AutoChoreograph(a, spans, ShowHeader.LastNo, order);
        ASSERT_GT(cues.size(), 5u);
        CueSheet sheet;
        sheet.cues = cues;
        const auto launches = ScheduleCues(sheet, spans);
        for (size_t i = 0; i < cues.size(); ++i) {
            EXPECT_DOUBLE_EQ(std::fmod(cues[i].seconds - 0.25, 2.0), 0) << "a strong beat";
            EXPECT_LE(cues[i].seconds + spans[size_t(cues[i].number)].burstSeconds, a.seconds + 1e-9);
            EXPECT_FALSE(launches[i].cut) << "cue " << i;
            EXPECT_FALSE(launches[i].early) << "cue " << i;
        }
        if (order == AutoOrder::ShowOrder) {
            for (size_t i = 0; i < cues.size(); ++i)
                EXPECT_EQ(cues[i].number, int(i % size_t(ShowHeader.LastNo + 1)));
        }
    }
}

TEST_F(MusicShow, AutoByFitPutsTheHeaviestFireworkOnTheLoudestBeat) {
    std::array<FireworkSpan, 100> spans{};
    for (auto& s : spans) s = {1.0, 2.0, 0.5, true};
    Fireworks[2] = Fireworks[1] = Fireworks[0];
    Fireworks[0].SparkCount = 10;
    Fireworks[1].SparkCount = 130;
    Fireworks[2].SparkCount = 60;
    MusicAnalysis a;
    a.seconds = 30;
    a.beats = {{5, 0.5f}, {10, 1.f}, {15, 0.6f}, {20, 0.1f}};
    const auto cues = AutoChoreograph(a, spans, 2, AutoOrder::ByFit);
    ASSERT_GE(cues.size(), 2u);
    for (const MusicCue& c : cues) {
        if (c.seconds == 10) {
            EXPECT_EQ(c.number, 1);
        }
    }
}

} // namespace
