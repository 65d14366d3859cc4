// Show file layout, code page 932 text, LastNo, and failures that must leave memory and disk alone.
#include "engine/cp932.h"
#include "engine/show_layout.h"
#include "store/show_file.h"
#include "tests/engine/fixture.h"
#include "tests/support/scratch_folder.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ShowFileTest : public EngineTest {
  protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = FreshScratchFolder("velmora-showfile");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
};

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

} // namespace

TEST_F(ShowFileTest, ShowWrittenAndReadBackKeepsEveryNumberBitForBit) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> any(-1e6f, 1e6f);
    for (int n = 0; n < FireworkCount; ++n) {
        FireworkData& f = Fireworks[n];
        f.PosX = any(gen);
        f.PosY = 12.5f;
        f.VelX = std::nanf("0x1234"); // a NaN with a payload survives as it is
        f.VelY = -std::numeric_limits<float>::infinity();
        f.BaseColor = int32_t(gen());
        f.Centripetal = std::numeric_limits<float>::denorm_min();
        f.TailTurns = int16_t(gen());
        f.SparkCount = -32768;
        f.ColorEffect = 3.75f;
        f.Wait = 32767;
        f.Name.Assign(n % 2 ? u"牡丹と菊の競演" : u"Peony 12");
    }
    ShowHeader.Title.Assign(u"夏の夜空");
    ShowHeader.Comment.Assign(Repeat(u"星", 50));
    ASSERT_TRUE(WriteShowFile(Path("a.tov")).ok());

    const FireworkData before5 = Fireworks[5];
    ResetGlobals();
    ASSERT_TRUE(ReadShowFile(Path("a.tov")).ok());
    EXPECT_EQ(FloatBits(Fireworks[5].VelX), FloatBits(before5.VelX));
    EXPECT_EQ(FloatBits(Fireworks[5].PosX), FloatBits(before5.PosX));
    EXPECT_EQ(Fireworks[5].BaseColor, before5.BaseColor);
    EXPECT_EQ(Fireworks[5].Name.Text(),
              u"牡丹と菊の競演" + Repeat(u" ", 13)); // 14 bytes + 6 spaces, filled to 20 characters
    EXPECT_EQ(ShowHeader.Comment.Text(), Repeat(u"星", 50) + Repeat(u" ", 50));

    ASSERT_TRUE(WriteShowFile(Path("b.tov")).ok());
    EXPECT_EQ(Bytes(Path("a.tov")), Bytes(Path("b.tov")));
}

TEST_F(ShowFileTest, AnyBytesReadAndWrittenBackComeOutTheSameButForLastNo) {
    std::mt19937 gen(99);
    std::vector<uint8_t> noise(ShowFileBytes);
    for (uint8_t& b : noise) b = uint8_t(gen());
    WriteBytes(Path("noise.tov"), noise);
    ASSERT_TRUE(ReadShowFile(Path("noise.tov")).ok());
    ASSERT_TRUE(WriteShowFile(Path("copy.tov")).ok());
    std::vector<uint8_t> copy = Bytes(Path("copy.tov"));
    ASSERT_EQ(copy.size(), size_t(ShowFileBytes));
    int16_t lastNo = ComputeLastNo(Fireworks);
    noise[20] = uint8_t(lastNo);
    noise[21] = uint8_t(uint16_t(lastNo) >> 8);
    EXPECT_EQ(copy, noise);
}

TEST_F(ShowFileTest, RecordsLieAtTheirOffsetsLittleEndian) {
    Fireworks[99].PosX = 1.0f;         // 00 00 80 3F
    Fireworks[0].ColorEffect = 3;      // record offset 86
    Fireworks[0].StopSparks = 1;       // record offset 128
    Fireworks[1].ForceOutTurns = 1000; // record offset 102: E8 03
    Fireworks[2].Wait = -2;            // record offset 124: FE FF
    ShowHeader.LastNo = 0;
    ASSERT_TRUE(WriteShowFile(Path("o.tov")).ok());
    std::vector<uint8_t> b = Bytes(Path("o.tov"));
    ASSERT_EQ(b.size(), 13142u);
    const size_t r0 = 142, r1 = 142 + 130, r2 = 142 + 260, r99 = 13012;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + r99, b.begin() + r99 + 4),
              (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + r0 + 86, b.begin() + r0 + 90),
              (std::vector<uint8_t>{0, 0, 0x40, 0x40}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + r0 + 128, b.begin() + r0 + 130), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + r1 + 102, b.begin() + r1 + 104),
              (std::vector<uint8_t>{0xE8, 3}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + r2 + 124, b.begin() + r2 + 126),
              (std::vector<uint8_t>{0xFE, 0xFF}));
    // The name of record 0 follows ForceOutTurns at 104, as cp932 bytes padded with spaces.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + r0 + 104, b.begin() + r0 + 108),
              (std::vector<uint8_t>{0x96, 0xA2, 0x92, 0xE8}));
    EXPECT_EQ(b[r0 + 123], ' ');
}

TEST_F(ShowFileTest, LastNoIsTheHighestNamedFirework) {
    struct Case {
        std::vector<int> named;
        int16_t lastNo;
    };
    const Case cases[] = {{{}, 0}, {{37}, 37}, {{3, 99}, 99}, {{0}, 0}, {{12, 40}, 40}};
    for (const Case& c : cases) {
        for (FireworkData& f : Fireworks) f.Name.Assign(u"未定その他");
        for (int n : c.named) Fireworks[n].Name.Assign(u"牡丹");
        ShowHeader.LastNo = 55;
        ASSERT_TRUE(WriteShowFile(Path("last.tov")).ok());
        EXPECT_EQ(ShowHeader.LastNo, c.lastNo);
        std::vector<uint8_t> b = Bytes(Path("last.tov"));
        EXPECT_EQ(int16_t(b[20] | (b[21] << 8)), c.lastNo);
    }
}

TEST_F(ShowFileTest, HeaderPreviewLeavesTheShowInMemoryAlone) {
    ShowHeader.Title.Assign(u"見本");
    ShowHeader.Author.Assign(u"作者名");
    Fireworks[3].Name.Assign(u"見本の花火");
    ASSERT_TRUE(WriteShowFile(Path("p.tov")).ok());
    ResetGlobals();
    ASSERT_TRUE(ReadShowHeader(Path("p.tov")).ok());
    EXPECT_EQ(PreviewHeader.Title.Text().substr(0, 2), u"見本");
    EXPECT_EQ(PreviewHeader.LastNo, 3);
    EXPECT_TRUE(IsFreeSlot(Fireworks[3]));
    EXPECT_EQ(ShowHeader.Title.Text(), Repeat(u" ", 20));
}

TEST_F(ShowFileTest, FailedReadsReportWhyAndChangeNothing) {
    WriteBytes(Path("short.tov"), std::vector<uint8_t>(13141, 0));
    WriteBytes(Path("empty.tov"), {});
    fs::create_directories(dir / "folder.tov");
    struct Case {
        const char* name;
        FileError error;
    };
    const Case cases[] = {{"missing.tov", FileError::Missing},
                          {"short.tov", FileError::TooShort},
                          {"empty.tov", FileError::TooShort},
                          {"folder.tov", FileError::IsDirectory}};
    Fireworks[4].Name.Assign(u"残る花火");
    ShowHeader.Title.Assign(u"残る題");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileResult r = ReadShowFile(Path(c.name));
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(FileErrorText(r.error).empty());
        EXPECT_EQ(Fireworks[4].Name.Text().substr(0, 4), u"残る花火");
        EXPECT_EQ(ShowHeader.Title.Text().substr(0, 3), u"残る題");
        EXPECT_EQ(ReadShowHeader(Path(c.name)).ok(), std::string(c.name) == "short.tov");
    }
}

TEST_F(ShowFileTest, FailedWritesLeaveTheOldFileAndNoLeftovers) {
    std::vector<uint8_t> old(ShowFileBytes, 0x5A);
    WriteBytes(Path("old.tov"), old);
    fs::create_directories(dir / "folder.tov");

    EXPECT_EQ(WriteShowFile(Path("folder.tov")).error, FileError::IsDirectory);
    EXPECT_EQ(WriteShowFile(Path("no-such-folder/x.tov")).error, FileError::NotWritable);
    EXPECT_EQ(Bytes(Path("old.tov")), old);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir))
        entries += e.path().filename() != "old.tov" && e.path().filename() != "folder.tov";
    EXPECT_EQ(entries, 0) << "a temporary file was left behind";
}

TEST_F(ShowFileTest, WritingOverALongerFileLeavesExactlyAShow) {
    WriteBytes(Path("long.tov"), std::vector<uint8_t>(20000, 1));
    ASSERT_TRUE(WriteShowFile(Path("long.tov")).ok());
    EXPECT_EQ(fs::file_size(Path("long.tov")), 13142u);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) (void)e, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(ShowFileTest, SlotsStartAsPlayableClearedFireworks) {
    for (const FireworkData& f : Fireworks) {
        EXPECT_TRUE(IsFreeSlot(f));
        EXPECT_GE(f.SparkCount, 1);
        EXPECT_GT(f.WidthFirst, 0);
        EXPECT_GE(f.Wait, 1);
    }
}
