// The generated standard show, template show and sounds: sizes, formats, ranges, variety,
// lengths, and the same bytes again when they are generated a second time.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/tick_timer.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/show_layout.h"
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "store/show_file.h"
#include "tools/tovtext/show_text.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Share holds the generated shows and sounds under test, Sources the text files the two shows are
// written from. Both paths are macros fixed when the tests are compiled, so the tests read the
// same places whatever folder they are run in.
const fs::path Share = VELMORA_SHARE_DIR;
const fs::path Sources = VELMORA_SHOW_SOURCES;

// A file that cannot be opened gives an empty vector and no error. The callers' own checks report
// it: the ShowFileBytes comparison for a show, the 12-byte minimum in ParseWave for a sound.
Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The seconds the burst of Fireworks[n] lasts on the program's clock, played through the playback
// loop as edit mode replays it.
double BurstSeconds(int n) {
    FireworkPlay play;
    // The fixed seed makes the random parts of the burst, and so its measured length, the same on
    // each run.
    StartFireworkReplay(n, 80, 60, 4242, play);
    int clockTicks = 0;
    for (PlayPhase p = NextPhase(play); p == PlayPhase::Shell || p == PlayPhase::Burst; p = NextPhase(play)) {
        const PlayTick tick = StepFirework(play);
        // The shell's climb is left out, so only the burst is timed. A step reports how many clock
        // ticks it stands for, which is why the count adds clockTicks and not one per step.
        if (!tick.shell) clockTicks += tick.clockTicks;
    }
    // The loop also leaves on a phase that is neither flight nor end, so the end is checked here.
    // It is an EXPECT because an ASSERT returns without a value and cannot be used in a function
    // that returns a double.
    EXPECT_EQ(NextPhase(play), PlayPhase::Ended) << "firework " << n << " did not end";
    return clockTicks * ClassicTickMs / 1000.0;
}

// Loading a show fills the globals ShowHeader and Fireworks, which the tests then read directly.
// Resetting the program and reseeding the random numbers before each test keeps one test's show
// and draws out of the next.
class ShowFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        SeedRandom(4242);
    }
    // A failed ASSERT leaves only Load, not the test that called it, so the first failure reported
    // is the one to read.
    void Load(const char* file) { ASSERT_TRUE(ReadShowFile((Share / file).string()).ok()) << file; }
};

// Both limits belong to the range. The getter returns a double so that integer and float fields
// can share one table.
struct Range {
    const char* name;
    double lo, hi;
    double (*get)(const FireworkData&);
};

// The field's name serves twice, as the text for failure messages and as the member read:
// FIELD(PosX, 0, 800) gives "PosX", 0, 800 and a function returning f.PosX. The lambda captures
// nothing, which is what lets it become a plain function pointer.
#define FIELD(n, lo, hi)                                                                                     \
    Range {                                                                                                  \
#n, lo, hi, [](const FireworkData& f) { return double(f.n); }                                        \
    }
// Only the fields listed here are range-checked, so a new numeric setting needs its own row.
const Range EditorRanges[] = {
    FIELD(PosX, 0, 800),
    FIELD(PosY, 0, 600),
    FIELD(VelX, -40, 40),
    FIELD(VelY, -100, 100),
    FIELD(BaseColor, 9, 15),
    FIELD(GravX, -30, 30),
    FIELD(GravY, -30, 30),
    FIELD(Centripetal, -30, 30),
    FIELD(TailTurns, 1, 50),
    FIELD(SoundDistance, 1, 600),
    FIELD(WindX, -20, 20),
    FIELD(WindY, -20, 20),
    FIELD(SpreadY, 0, 60),
    FIELD(SpreadX, 0, 60),
    FIELD(ShapeHeight, 1, 1200),
    FIELD(ShapeWidth, 1, 1600),
    FIELD(JitterX, 0, 50),
    FIELD(JitterY, 0, 50),
    FIELD(SparkCount, 1, 130),
    FIELD(SpreadMode, 0, 3),
    FIELD(Arrangement, 0, 3),
    FIELD(ArrangeMinRadius, 1, 100),
    FIELD(SpreadMinRadius, 1, 100),
    FIELD(ResistX, 0, 50),
    FIELD(ResistY, 0, 50),
    FIELD(ColorEffect, 0, 5),
    FIELD(WidthFirst, 0, 10),
    FIELD(WidthLast, 0, 10),
    FIELD(WidthRate, -30, 30),
    FIELD(Rotation, -30, 30),
    FIELD(ForceOutTurns, 1, 1000),
    FIELD(Wait, 1, 100),
    FIELD(SoundNo, 1, 10),
    FIELD(StopSparks, 0, 1),
};
#undef FIELD

TEST_F(ShowFiles, AreShowFilesThatReadBackToTheirSources) {
    for (auto [file, source] :
         {std::pair{"Zandrel.tov", "zandrel.txt"}, std::pair{"tovani.std", "tovani.txt"}}) {
        SCOPED_TRACE(file);
        const Bytes bytes = ReadBytes(Share / file);
        ASSERT_EQ(bytes.size(), size_t(ShowFileBytes));
        static ShowText show;
        // The static object outlives a pass of the loop, so it is cleared here or the second show
        // would be parsed over the first.
        show = ShowText{};
        std::string error;
        ASSERT_TRUE(ParseShowText(ReadText(Sources / source), show, error)) << error;
        // LastNo is worked out from the fireworks before encoding, since the header's bytes are
        // part of the comparison.
        show.header.LastNo = ComputeLastNo(show.fireworks);
        Bytes fromSource(ShowFileBytes);
        EncodeShow(show.header, show.fireworks, fromSource.data());
        EXPECT_EQ(bytes, fromSource);
        // The second half goes the other way: the file is read into the globals and encoded again.
        // A field lost or rounded in reading would show as a differing byte.
        Load(file);
        Bytes again(ShowFileBytes);
        EncodeShow(ShowHeader, Fireworks, again.data());
        EXPECT_EQ(again, bytes);
    }
}

TEST_F(ShowFiles, EveryValueIsOneTheEditorCanSet) {
    for (const char* file : {"Zandrel.tov", "tovani.std"}) {
        Load(file);
        for (int n = 0; n < FireworkCount; ++n)
            for (const Range& r : EditorRanges) {
                const double v = r.get(Fireworks[n]);
                // Comparing with the floor demands a whole number even in float fields. A NaN
                // fails these comparisons too, so it cannot slip through.
                EXPECT_TRUE(v >= r.lo && v <= r.hi && v == std::floor(v))
                    << file << " firework " << n << " " << r.name << " = " << v;
            }
    }
}

TEST_F(ShowFiles, TheStandardShowHasThirtyNamedDesignsThenFreeSlots) {
    Load("Zandrel.tov");
    std::set<std::u16string> names;
    for (int n = 0; n < 30; ++n) {
        const std::u16string name = Fireworks[n].Name.Text();
        EXPECT_FALSE(IsFreeSlot(Fireworks[n])) << n;
        // Kana and kanji lie above U+3000, so a name starting with a Latin letter fails. An empty
        // name fails as well, because its element 0 reads as the null character.
        EXPECT_TRUE(name[0] >= 0x3000) << "firework " << n << " has no Japanese name";
        // U+FFFD is the replacement character, the usual mark of bytes that could not be decoded.
        EXPECT_EQ(name.find(u'\uFFFD'), std::u16string::npos);
        names.insert(name);
    }
    // The set keeps one copy of equal names, so a single repeated name would leave 29.
    EXPECT_EQ(names.size(), 30u) << "names repeat";
    for (int n = 30; n < FireworkCount; ++n) EXPECT_TRUE(IsFreeSlot(Fireworks[n])) << n;
    EXPECT_EQ(ShowHeader.LastNo, 29);
    for (const std::u16string& text :
         {ShowHeader.Title.Text(), ShowHeader.Author.Text(), ShowHeader.Comment.Text()}) {
        // A header text can be padded with spaces, so blank means nothing but spaces, not a length
        // of zero.
        EXPECT_NE(text.find_first_not_of(u' '), std::u16string::npos) << "an empty header field";
        EXPECT_EQ(text.find(u'\uFFFD'), std::u16string::npos);
        EXPECT_GE(text[0], 0x3000);
    }
}

TEST_F(ShowFiles, TheStandardShowUsesEveryKindOfSetting) {
    Load("Zandrel.tov");
    // Each set gathers the distinct values found among the thirty designs. They are compared below
    // with complete lists, so a missing value and an unexpected one both fail.
    std::set<int> arrangements, spreads, effects, colours, sounds, stops;
    bool box = false, stroke = false, rotation = false, pull = false, jitter = false, wind = false,
         resist = false, randomShape = false, forcedEnd = false;
    for (int n = 0; n < 30; ++n) {
        const FireworkData& f = Fireworks[n];
        arrangements.insert(f.Arrangement);
        spreads.insert(f.SpreadMode);
        effects.insert(int(f.ColorEffect));
        colours.insert(f.BaseColor);
        sounds.insert(f.SoundNo);
        stops.insert(f.StopSparks);
        // Tails of one or two turns count as box drawing, three or more as strokes; the show needs
        // at least one design of each.
        box |= f.TailTurns <= 2;
        stroke |= f.TailTurns >= 3;
        rotation |= f.Rotation != 0;
        pull |= f.Centripetal != 0;
        jitter |= f.JitterX != 0 || f.JitterY != 0;
        wind |= f.WindX != 0 || f.WindY != 0;
        resist |= f.ResistX != 0 || f.ResistY != 0;
        // Mode 3 in either field counts only when one of the minimum radii is below 100, the top
        // of its range in EditorRanges.
        randomShape |= (f.Arrangement == 3 || f.SpreadMode == 3) &&
                       (f.ArrangeMinRadius < 100 || f.SpreadMinRadius < 100);
        forcedEnd |= f.ForceOutTurns < 100;
    }
    EXPECT_EQ(arrangements, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(spreads, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(effects, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(colours, (std::set<int>{9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(sounds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(stops, (std::set<int>{0, 1}));
    EXPECT_TRUE(box && stroke && rotation && pull && jitter && wind && resist && randomShape && forcedEnd);
}

TEST_F(ShowFiles, EachFireworkOfTheStartUpShowEndsWithinSixSeconds) {
    Load("Zandrel.tov");
    // Numbers 0 to 20 are twenty-one fireworks; the designs from 21 to 29 are not timed here.
    for (int n = 0; n <= 20; ++n) {
        const double seconds = BurstSeconds(n);
        EXPECT_LE(seconds, 6.0) << "firework " << n;
        EXPECT_GE(seconds, 1.0) << "firework " << n << " is over too soon to be seen";
    }
}

TEST_F(ShowFiles, TheTemplateIsAClearedShowOfPlainVisibleFireworks) {
    Load("tovani.std");
    EXPECT_EQ(ShowHeader.Title.Text(), std::u16string(20, u' '));
    EXPECT_EQ(ShowHeader.Author.Text(), std::u16string(20, u' '));
    EXPECT_EQ(ShowHeader.Comment.Text(), std::u16string(100, u' '));
    EXPECT_EQ(ShowHeader.LastNo, 0);
    Bytes first(RecordBytes), other(RecordBytes);
    // Encoded records are compared instead of single fields, so a difference in any stored byte of
    // a slot is found, its name included.
    EncodeRecord(Fireworks[0], first.data());
    for (int n = 0; n < FireworkCount; ++n) {
        EncodeRecord(Fireworks[n], other.data());
        EXPECT_EQ(other, first) << n;
    }
    const FireworkData& f = Fireworks[0];
    EXPECT_TRUE(IsFreeSlot(f));
    EXPECT_EQ(f.PosX, 400);
    EXPECT_EQ(f.PosY, 300);
    // The slot counts as free, yet it must still play as something visible. These minimums ask for
    // enough sparks, a flame of some width and a tail long enough for strokes.
    EXPECT_GE(f.SparkCount, 20);
    EXPECT_GE(f.WidthFirst, 1);
    EXPECT_GE(f.TailTurns, 3);
    const double seconds = BurstSeconds(0);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 6.0);
}

// ---- Sounds ----

struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
    // Becomes true only when a data chunk has been read after a fmt chunk; the other fields mean
    // nothing before that.
    bool ok = false;
};

// Reads n bytes, at most 4, lowest byte first: 44 AC 00 00 in hex gives 0xAC44, which is 44100.
// The index is not checked, so the caller must make sure the bytes exist.
uint32_t Le(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v |= uint32_t(b[at + size_t(k)]) << (8 * k);
    return v;
}

Wave ParseWave(const Bytes& b) {
    Wave w;
    // The length test comes first because the reads after it need 12 bytes. The RIFF size counts
    // what follows its own 8-byte header, hence the file size less 8.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE" || Le(b, 4, 4) != b.size() - 8)
        return w;
    size_t at = 12;
    bool fmt = false;
    while (at + 8 <= b.size()) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const size_t size = Le(b, at + 4, 4);
        // A chunk claiming more bytes than remain ends the walk, and ok keeps the value it had by
        // then.
        if (at + 8 + size > b.size()) return w;
        if (id == "fmt ") {
            w.format = int(Le(b, at + 8, 2));
            w.channels = int(Le(b, at + 10, 2));
            w.rate = int(Le(b, at + 12, 4));
            w.bits = int(Le(b, at + 22, 2));
            fmt = true;
        } else if (id == "data" && fmt) {
            // The cast restores the sign, so FF FF becomes -1. The condition on k drops an odd
            // last byte, which is half a sample.
            for (size_t k = 0; k + 1 < size; k += 2) w.samples.push_back(int16_t(Le(b, at + 8 + k, 2)));
            w.ok = true;
        }
        // Chunks start at even offsets, and the padding byte is not counted in the size: a chunk
        // of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

std::vector<std::string> SoundFiles() {
    std::vector<std::string> files{"bomb_1.wav"};
    for (int n = 1; n <= 10; ++n) files.push_back("ball" + std::to_string(n) + ".wav");
    return files;
}

// Samples divided by rate is a length only for one channel; a stereo file would come out twice as
// long.
double Seconds(const Wave& w) {
    return double(w.samples.size()) / w.rate;
}

TEST(Sounds, AreMono16BitPcmOfTheirLengthsWithQuietEnds) {
    for (const std::string& file : SoundFiles()) {
        SCOPED_TRACE(file);
        const Wave w = ParseWave(ReadBytes(Share / file));
        ASSERT_TRUE(w.ok);
        // Format 1 is uncompressed PCM.
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        EXPECT_EQ(w.bits, 16);
        if (file == "bomb_1.wav") {
            EXPECT_LE(Seconds(w), 1.0);
            EXPECT_GE(Seconds(w), 0.3);
        } else {
            EXPECT_GE(Seconds(w), 0.8);
            EXPECT_LE(Seconds(w), 2.5);
        }
        int peak = 0;
        // The magnitude is taken as an int because -32768 has no positive counterpart in 16 bits.
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        // In whole numbers the two limits are 31128 and 8191, so a peak from 8192 to 31127 passes.
        EXPECT_LT(peak, 32767 * 95 / 100) << "too close to full scale";
        EXPECT_GT(peak, 32767 / 4) << "too quiet";
        // No click: the first and the last 2 ms stay near silence.
        const size_t edge = size_t(w.rate / 500);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_LE(std::abs(int(w.samples[k])), 64);
            EXPECT_LE(std::abs(int(w.samples[w.samples.size() - 1 - k])), 64);
        }
        int endPeak = 0;
        // The last 2 ms are 44 samples at 22050 Hz or 88 at 44100. With a peak of 20000 none of
        // them may exceed 999.
        for (size_t k = 0; k < edge; ++k)
            endPeak = std::max(endPeak, std::abs(int(w.samples[w.samples.size() - 1 - k])));
        EXPECT_LT(endPeak, peak / 20) << "the sound is cut off rather than faded";
    }
}

TEST(Sounds, AreReadBySoxAtTheLengthTheirHeadersGive) {
    for (const std::string& file : SoundFiles()) {
        // A second reader, independent of ParseWave, measures the files. The quotes keep a path
        // with spaces in one piece.
        const std::string cmd = "soxi -D '" + (Share / file).string() + "' 2>/dev/null";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[64] = {};
        const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
        const int rc = ::pclose(p);
        // The exit status matters as well as the output: it is also nonzero when the shell cannot
        // find soxi.
        ASSERT_TRUE(got && rc == 0) << "soxi cannot read " << file;
        const Wave w = ParseWave(ReadBytes(Share / file));
        EXPECT_NEAR(std::atof(buf), Seconds(w), 0.001) << file;
    }
}

TEST(Sounds, TheTenExplosionsDifferFromEachOther) {
    std::vector<Wave> waves;
    for (int n = 1; n <= 10; ++n)
        waves.push_back(ParseWave(ReadBytes(Share / ("ball" + std::to_string(n) + ".wav"))));
    // Compare loudness envelopes (in 50 ms frames): two sounds differ when their envelopes do,
    // not merely when their noise does.
    auto envelope = [](const Wave& w) {
        std::vector<double> e;
        const size_t frame = size_t(w.rate / 20);
        // Only whole frames count, so a remainder shorter than 50 ms is dropped. At 22050 Hz a
        // frame is 1102 samples.
        for (size_t at = 0; at + frame <= w.samples.size(); at += frame) {
            double sum = 0;
            for (size_t k = 0; k < frame; ++k) sum += double(w.samples[at + k]) * w.samples[at + k];
            // The root of the mean square, scaled so that full scale is about 1.
            e.push_back(std::sqrt(sum / double(frame)) / 32768.0);
        }
        return e;
    };
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) {
            const auto ea = envelope(waves[size_t(a)]), eb = envelope(waves[size_t(b)]);
            double diff = 0;
            // The shorter envelope is continued with silence, so a longer tail counts as a
            // difference. The sum runs over the frames: ten frames differing by 0.011 each give
            // 0.11 and pass.
            for (size_t k = 0; k < std::max(ea.size(), eb.size()); ++k)
                diff += std::fabs((k < ea.size() ? ea[k] : 0) - (k < eb.size() ? eb[k] : 0));
            EXPECT_GT(diff, 0.1) << "ball" << a + 1 << " and ball" << b + 1 << " sound alike";
        }
}

// ---- Determinism ----

class Regenerated : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // folder; the removal that follows clears what an earlier process of the same number may
        // have left.
        dir = fs::temp_directory_path() / ("velmora-assets-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Regenerated, FilesAreTheSameBytesAsTheBuildMade) {
    // A generator that fails stops the test here, before its missing output is compared.
    ASSERT_EQ(std::system((std::string(VELMORA_WAVGEN) + " " + dir.string()).c_str()), 0);
    for (const std::string& file : SoundFiles())
        EXPECT_EQ(ReadBytes(dir / file), ReadBytes(Share / file)) << file;
    for (auto [source, file] :
         {std::pair{"zandrel.txt", "Zandrel.tov"}, std::pair{"tovani.txt", "tovani.std"}}) {
        const std::string cmd = std::string(VELMORA_TOV) + " to-show " + (Sources / source).string() + " " +
                                (dir / file).string();
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(ReadBytes(dir / file), ReadBytes(Share / file)) << file;
    }
}

} // namespace
