// velmora-tov: any show file survives the trip to text and back byte for byte, and malformed
// text is refused with the line and field named, leaving the target file alone.
#include "engine/globals.h"
#include "engine/show_layout.h"
#include "tests/support/scratch_folder.h"
#include "tools/tovtext/show_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ByteVector = std::vector<uint8_t>;

void WriteText(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

struct ToolRun {
    int status;
    std::string err;
};

class ConverterTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        ResetGlobals();
        dir = fs::temp_directory_path() / ("velmora-tov-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    ToolRun Tool(const std::string& args) {
        const fs::path err = dir / "stderr.txt";
        std::string cmd = std::string(VELMORA_TOV) + " " + args + " >" + (dir / "stdout.txt").string() +
                          " 2>" + err.string();
        int rc = std::system(cmd.c_str());
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text};
    }

    // show -> text -> show through the command-line tool; returns the bytes that came back.
    ByteVector RoundTrip(const ByteVector& show) {
        WriteBytes(dir / "in.tov", show);
        EXPECT_EQ(Tool("to-text " + (dir / "in.tov").string() + " " + (dir / "in.txt").string()).status, 0);
        ToolRun r = Tool("to-show " + (dir / "in.txt").string() + " " + (dir / "out.tov").string());
        EXPECT_EQ(r.status, 0) << r.err;
        return Bytes(dir / "out.tov");
    }
};

// A record full of what a plain text form could lose.
ByteVector AwkwardShow() {
    static ShowHeaderData h;
    static FireworkData f[FireworkCount];
    for (auto& r : f) r = ClearedFirework();
    h.Title.Assign(u"題名 \"引用\" と \\");
    h.Author.Assign(u"ｶﾀｶﾅ作者");
    h.Comment.Assign(u"五十文字の全角をここに入れる代わりに少し書く。");
    f[0].PosX = 0.1f;
    f[0].PosY = -0.0f;
    f[0].VelX = std::nextafter(0.0f, 1.0f); // the smallest subnormal
    f[0].VelY = 3.4028235e38f;
    uint32_t nanBits = 0x7FC12345;
    std::memcpy(&f[0].GravX, &nanBits, 4);
    f[0].GravY = -INFINITY;
    f[0].Centripetal = 1.0f / 3.0f;
    f[0].BaseColor = INT32_MIN;
    f[0].TailTurns = -32768;
    f[0].SparkCount = 32767;
    f[0].ColorEffect = 2.5f;
    f[1].Name.Assign(u"二十バイトちょうどの名前");
    f[2].Name.Assign(u"名前\t制御文字");
    f[3].Name.Assign(u"見て");
    h.LastNo = 57; // not what the names say
    ByteVector b(ShowFileBytes);
    EncodeShow(h, f, b.data());
    // Bytes that are not code page 932 text: a lone lead byte at the end, undefined bytes, a NUL.
    uint8_t* name4 = b.data() + HeaderBytes + RecordBytes * 4 + 104;
    const uint8_t odd[20] = {0x82, 0xA0, 0xFF, 0x80, 0xA0, 0x00, 'a', 0xFD, 0x85, 0x40,
                             ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ', ' ',  ' ',  0x82};
    std::memcpy(name4, odd, 20);
    return b;
}

TEST_F(ConverterTest, AnAwkwardShowComesBackByteForByte) {
    ByteVector show = AwkwardShow();
    EXPECT_EQ(RoundTrip(show), show);
}

TEST_F(ConverterTest, RandomBytesComeBackByteForByte) {
    std::mt19937 gen(20240611);
    for (int trial = 0; trial < 3; ++trial) {
        ByteVector show(ShowFileBytes);
        for (auto& b : show) b = uint8_t(gen());
        EXPECT_EQ(RoundTrip(show), show) << "trial " << trial;
    }
}

TEST_F(ConverterTest, TextKeepsReadableValues) {
    ByteVector show = AwkwardShow();
    WriteBytes(dir / "in.tov", show);
    ASSERT_EQ(Tool("to-text " + (dir / "in.tov").string()).status, 0);
    std::ifstream in(dir / "stdout.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char* expected :
         {"PosX             = 0.1\n", "PosY             = -0\n", "GravX            = bits:7FC12345\n",
          "GravY            = -inf\n", "ColorEffect      = 2.5\n", "BaseColor        = -2147483648\n",
          "Name             = \"見て\"\n", "LastNo           = 57\n",
          "Title            = \"題名 \\\"引用\\\" と \\\\\"\n",
          "Name             = bytes: 82 A0 FF 80 A0 00 61 FD 85 40 20 20 20 20 20 20 20 20 20 82\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(ConverterTest, WithoutLastNoTheNamesDecideIt) {
    static FireworkData f[FireworkCount];
    for (auto& r : f) r = ClearedFirework();
    f[37].Name.Assign(u"三十七");
    std::string text = FormatShowText(ShowHeaderData{}, f);
    text.erase(text.find("LastNo"), text.find('\n', text.find("LastNo")) - text.find("LastNo") + 1);
    WriteText(dir / "s.txt", text);
    ASSERT_EQ(Tool("to-show " + (dir / "s.txt").string() + " " + (dir / "s.tov").string()).status, 0);
    ByteVector b = Bytes(dir / "s.tov");
    ASSERT_EQ(b.size(), size_t(ShowFileBytes));
    EXPECT_EQ(b[20] | (b[21] << 8), 37);
}

// A minimal valid text: a header and one range block for every firework.
std::string MinimalText(const std::string& replace = "", const std::string& with = "") {
    static FireworkData f[FireworkCount];
    for (auto& r : f) r = ClearedFirework();
    std::string all = FormatShowText(ShowHeaderData{}, f);
    size_t second = all.find("\n[firework 1]");
    std::string text = all.substr(0, second + 1);
    text.replace(text.find("[firework 0]"), 12, "[firework 0-99]");
    if (!replace.empty()) {
        size_t at = text.find(replace);
        EXPECT_NE(at, std::string::npos) << replace;
        if (at != std::string::npos) text.replace(at, replace.size(), with);
    }
    return text;
}

TEST_F(ConverterTest, ARangeBlockFillsEveryFirework) {
    ShowText show;
    std::string error;
    ASSERT_TRUE(ParseShowText(MinimalText("PosX             = 400", "PosX = 123.5 # comment"), show, error))
        << error;
    for (const FireworkData& f : show.fireworks) EXPECT_EQ(f.PosX, 123.5f);
}

struct BadText {
    const char* what;
    const char* replace;
    const char* with;
    const char* message; // a part of the error
};
// A failing case names itself rather than its bytes.
void PrintTo(const BadText& c, std::ostream* os) {
    *os << c.what;
}

class MalformedText : public ConverterTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(MalformedText, IsRefusedWithLineAndFieldAndTheTargetIsUntouched) {
    const BadText& c = GetParam();
    const std::string text = MinimalText(c.replace, c.with);
    WriteText(dir / "bad.txt", text);
    const ByteVector before = AwkwardShow();
    WriteBytes(dir / "target.tov", before);
    ToolRun r = Tool("to-show " + (dir / "bad.txt").string() + " " + (dir / "target.tov").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line "), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(dir / "target.tov"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4)
        << "a stray temporary file";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedText,
    ::testing::Values(
        BadText{"NotANumber", "PosX             = 400", "PosX = abc", "field PosX: \"abc\" is not a number"},
        BadText{"FloatTooBig", "PosX             = 400", "PosX = 1e99",
                "field PosX: \"1e99\" is beyond the range"},
        BadText{"IntTooBig", "SparkCount       = 40", "SparkCount = 40000",
                "field SparkCount: \"40000\" does not fit"},
        BadText{"NotWhole", "SparkCount       = 40", "SparkCount = 4.5",
                "field SparkCount: \"4.5\" is not a whole"},
        BadText{"UnknownField", "PosX             = 400", "PosZ = 400", "field PosZ: not a field"},
        BadText{"MissingField", "PosX             = 400\n", "", "the block has no PosX"},
        BadText{"Twice", "PosX             = 400", "PosX = 1\nPosX = 2", "field PosX: given twice"},
        BadText{"NameTooLong", "\"未定\"", "\"十一文字の全角文字の名前\"",
                "field Name: the text takes 24 bytes"},
        BadText{"NotCp932", "\"未定\"", "\"\xF0\x9F\x8E\x86\"", "cannot be stored in code page 932"},
        BadText{"Unquoted", "\"未定\"", "未定", "field Name: text goes in double quotes"},
        BadText{"ShortBytes", "\"未定\"", "bytes: 20 20", "bytes: gives 2 bytes"},
        BadText{"MissingFirework", "[firework 0-99]", "[firework 0-98]", "firework 99 is missing"},
        BadText{"BadBlock", "[firework 0-99]", "[firework 100]", "wants a number 0 to 99"},
        BadText{"NoValue", "Wait             = 1", "Wait =", "field Wait: no value"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ConverterTest, AMissingInputIsReportedAndNothingIsWritten) {
    ToolRun r = Tool("to-show " + (dir / "none.txt").string() + " " + (dir / "out.tov").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.tov"));
    WriteBytes(dir / "short.tov", ByteVector(100, 0));
    r = Tool("to-text " + (dir / "short.tov").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("too short"), std::string::npos) << r.err;
}

TEST_F(ConverterTest, HelpAndUsage) {
    EXPECT_EQ(Tool("--help").status, 0);
    std::ifstream in(dir / "stdout.txt");
    std::string help((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(help.find("velmora-tov to-show TEXT.txt SHOW.tov"), std::string::npos);
    EXPECT_EQ(Tool("").status, 2);
    EXPECT_EQ(Tool("to-show onlyone").status, 2);
}

} // namespace
