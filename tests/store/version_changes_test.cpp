// What a kept version holds that the show now does not, as the terminal's table and the page's
// picker both tell it.
#include "store/version_changes.h"

#include "engine/show_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

TEST(VersionChanges, NamesTheDifferingFieldsWithTheVersionsValues) {
    const std::vector<uint8_t> now = Show([](ShowHeaderData&, FireworkData*) {});
    const std::vector<uint8_t> version = Show([](ShowHeaderData& h, FireworkData* f) {
        h.Title.Assign(u"Winter");
        f[30].PosY = 123.5f;
        f[30].GravY = 0.1f;
        f[30].SparkCount = 200;
        f[7].Name.Assign(u"花");
    });
    const VersionChanges c =
        CompareVersion(version.data(), version.size(), now.data(), now.size(), ShortestFloat);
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
    ASSERT_EQ(c.fireworks[1].fields.size(), 3u);
    EXPECT_EQ(c.fireworks[1].fields[0].name + "=" + c.fireworks[1].fields[0].value, "PosY=123.5");
    EXPECT_EQ(c.fireworks[1].fields[1].name + "=" + c.fireworks[1].fields[1].value, "GravY=0.1");
    EXPECT_EQ(c.fireworks[1].fields[2].name + "=" + c.fireworks[1].fields[2].value, "SparkCount=200");

    EXPECT_TRUE(CompareVersion(now.data(), now.size(), now.data(), now.size(), ShortestFloat).same());
    EXPECT_FALSE(CompareVersion(version.data(), 100, now.data(), now.size(), ShortestFloat).whole);
    EXPECT_FALSE(CompareVersion(version.data(), version.size(), now.data(), 0, ShortestFloat).whole);
}

TEST(VersionChanges, ListsTheFirstFewThenHowManyMore) {
    const std::vector<std::string> items = {"a", "b", "c", "d"};
    EXPECT_EQ(ListedFirst(items, 4, ", ", "+%1 more"), "a, b, c, d");
    EXPECT_EQ(ListedFirst(items, 2, ", ", "+%1 more"), "a, b, +2 more");
    EXPECT_EQ(ListedFirst(items, 3, "、", "ほか%1件"), "a、b、c、ほか1件");
    EXPECT_EQ(ListedFirst({}, 2, ", ", "+%1 more"), "");
}
