// The editor's rows on their own: what a bar shows of its field and writes back, and what an option
// group reads from a record, including a damaged one.
#include "core/editor_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

const EditorRow& RowCaptioned(const char* caption, int group) {
    for (const EditorRow& r : EditorRows)
        if (std::string(r.caption) == caption && r.group == group) return r;
    throw std::string("no row ") + caption;
}

struct BarCase {
    const char* name;
    const char* caption;
    int group;
    int shown;
    float FireworkData::*field; // null for the one 32-bit field, BaseColor
    float stored;
};
// A failing case names itself rather than its bytes.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class RowScaleTest : public testing::TestWithParam<BarCase> {};

TEST_P(RowScaleTest, TheBarWritesItsFieldThroughItsScaleAndReadsItBack) {
    const BarCase& c = GetParam();
    const EditorRow& r = RowCaptioned(c.caption, c.group);
    FireworkData f = ClearedFirework();
    SetRowValue(r, f, c.shown);
    if (c.field)
        EXPECT_EQ(f.*c.field, c.stored);
    else
        EXPECT_EQ(f.BaseColor, int32_t(c.stored));
    EXPECT_EQ(RowValue(r, f), float(c.shown));
    EXPECT_FALSE(std::signbit(RowValue(r, f))) << "a zero shows without its sign";
    if (c.field && c.stored == 0) {
        EXPECT_FALSE(std::signbit(f.*c.field)) << "nor is it kept with one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowScaleTest,
    testing::Values(BarCase{"HeightIsSixHundredLessPosY", "高さ", 0, 100, &FireworkData::PosY, 500},
                    BarCase{"HeightAtTheTopIsPosYZero", "高さ", 0, 600, &FireworkData::PosY, 0},
                    BarCase{"UpwardWindIsNegated", "縦風↑", 0, 5, &FireworkData::WindY, -5},
                    BarCase{"NoUpwardWindIsAPlainZero", "縦風↑", 0, 0, &FireworkData::WindY, 0},
                    // The crossed captions: the row "横" of the spread sets SpreadX.
                    BarCase{"SpreadAcrossIsSpreadX", "横", 1, 7, &FireworkData::SpreadX, 7},
                    BarCase{"BaseColourIsWidened", "基本色", 5, 12, nullptr, 12}),
    [](const testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST(EditorRows, WholeNumberFieldsTakeTheBarsValueAndFloatFieldsShowTheirFraction) {
    const EditorRow& sparks = RowCaptioned("火花数", 4);
    FireworkData f = ClearedFirework();
    SetRowValue(sparks, f, 130);
    EXPECT_EQ(f.SparkCount, 130);
    f.ShapeWidth = 12.5f;
    EXPECT_EQ(RowValue(RowCaptioned("横幅", 2), f), 12.5f);
}

struct OptionCase {
    const char* name;
    int group; // index in EditorOptionGroups
    float held;
    int index;
};
// A failing case names itself rather than its bytes.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionValueTest : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionValueTest, TheGroupReadsItsFieldAsAnIndex) {
    const OptionCase& c = GetParam();
    const EditorOptionGroup& g = EditorOptionGroups[c.group];
    FireworkData f = ClearedFirework();
    if (c.group == 2)
        f.ColorEffect = c.held;
    else
        SetOptionValue(g, f, int(c.held));
    EXPECT_EQ(OptionValue(g, f), c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, OptionValueTest,
    testing::Values(OptionCase{"SpreadCross", 0, 2, 2}, OptionCase{"SoundStops", 3, 1, 1},
                    OptionCase{"ColourEffectIsIntOfTheFloat", 2, 3.75f, 3},
                    OptionCase{"ColourEffectNaNIsTheFirst", 2, std::numeric_limits<float>::quiet_NaN(), 0},
                    OptionCase{"ColourEffectFarOutStaysNearTheGroup", 2, 1e30f, 6}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(EditorRows, OptionGroupsStandInTheirScreenOrder) {
    // Left to right the spread reads 整射 乱射 十字 四角, which store 0, 3, 2, 1.
    const EditorOptionGroup& spread = EditorOptionGroups[0];
    const int expected[4] = {0, 3, 2, 1};
    for (int n = 0; n < spread.count; ++n) EXPECT_EQ(spread.options[n].index, expected[n]) << n;
    EXPECT_STREQ(spread.options[1].caption, "乱射");
    EXPECT_EQ(NameBoxBytes, 20);
}

} // namespace
