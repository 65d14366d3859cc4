// What a kept version holds that the show now does not, as the terminal's table and the page's
// picker both tell it.
#include "store/version_changes.h"

#include "engine/show_layout.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::string ToChars(float v) {
    char text[48];
    const auto done = std::to_chars(text, text + sizeof text, v);
    return std::string(text, done.ptr);
}

std::vector<uint8_t> Show(void (*change)(ShowHeaderData&, FireworkData*)) {
    ShowHeaderData h;
    std::vector<FireworkData> f(FireworkCount);
    h.Title.Assign(u"Summer");
    for (int n = 0; n < FireworkCount; ++n) {
        f[size_t(n)].PosY = 200;
        f[size_t(n)].SparkCount = 100;
    }
    f[30].Name.Assign(u"Gold Comet");
    change(h, f.data());
    std::vector<uint8_t> bytes(ShowFileBytes);
    EncodeShow(h, f.data(), bytes.data());
    return bytes;
}

} // namespace

// The page's C++ library has no float to_chars: its way must write what the text form writes.
TEST(VersionChanges, FloatsWithoutToCharsAreWrittenAsToCharsWritesThem) {
    const float cases[] = {0.0f,
                           -0.0f,
                           1.0f,
                           123.5f,
                           -40.0f,
                           0.1f,
                           0.0001f,
                           1e-7f,
                           100.0f,
                           1e10f,
                           1.2e10f,
                           123456789.0f,
                           3.4028235e38f,
                           1.17549435e-38f,
                           1e-45f,
                           16777216.0f,
                           0.3f,
                           2.5e-5f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float v : cases) EXPECT_EQ(ShortestFloatPrinted(v), ToChars(v)) << ToChars(v);
    uint32_t bits = 0x12345678u;
    for (int i = 0; i < 20000; ++i) { // floats of every size
        bits = bits * 1664525u + 1013904223u;
        float v;
        std::memcpy(&v, &bits, 4);
        if (std::isnan(v)) continue;
        ASSERT_EQ(ShortestFloatPrinted(v), ToChars(v)) << ToChars(v);
    }
}

TEST(VersionChanges, NamesTheDifferingFieldsWithTheVersionsValues) {
    const std::vector<uint8_t> now = Show([](ShowHeaderData&, FireworkData*) {});
    const std::vector<uint8_t> version = Show([](ShowHeaderData& h, FireworkData* f) {
        h.Title.Assign(u"Winter");
        f[30].PosY = 123.5f;
        f[30].SparkCount = 200;
        f[7].Name.Assign(u"花");
    });
    const VersionChanges c = CompareVersion(version.data(), version.size(), now.data(), now.size());
    ASSERT_TRUE(c.whole);
    EXPECT_FALSE(c.same());
    ASSERT_EQ(c.showTexts.size(), 1u);
    EXPECT_EQ(c.showTexts[0].name + "=" + c.showTexts[0].value, "Title=\"Winter\"");
    ASSERT_EQ(c.fireworks.size(), 2u);
    EXPECT_EQ(c.fireworks[0].no, 7);
    EXPECT_EQ(c.fireworks[0].name, "花");
    ASSERT_EQ(c.fireworks[0].fields.size(), 1u);
    EXPECT_EQ(c.fireworks[0].fields[0].name + "=" + c.fireworks[0].fields[0].value, "Name=\"花\"");
    EXPECT_EQ(c.fireworks[1].no, 30);
    EXPECT_EQ(c.fireworks[1].name, "Gold Comet");
    ASSERT_EQ(c.fireworks[1].fields.size(), 2u);
    EXPECT_EQ(c.fireworks[1].fields[0].name + "=" + c.fireworks[1].fields[0].value, "PosY=123.5");
    EXPECT_EQ(c.fireworks[1].fields[1].name + "=" + c.fireworks[1].fields[1].value, "SparkCount=200");

    EXPECT_TRUE(CompareVersion(now.data(), now.size(), now.data(), now.size()).same());
    EXPECT_FALSE(CompareVersion(version.data(), 100, now.data(), now.size()).whole);
    EXPECT_FALSE(CompareVersion(version.data(), version.size(), now.data(), 0).whole);
}

TEST(VersionChanges, ListsTheFirstFewThenHowManyMore) {
    const std::vector<std::string> items = {"a", "b", "c", "d"};
    EXPECT_EQ(ListedFirst(items, 4, ", ", "+%1 more"), "a, b, c, d");
    EXPECT_EQ(ListedFirst(items, 2, ", ", "+%1 more"), "a, b, +2 more");
    EXPECT_EQ(ListedFirst(items, 3, "、", "ほか%1件"), "a、b、c、ほか1件");
    EXPECT_EQ(ListedFirst({}, 2, ", ", "+%1 more"), "");
}
