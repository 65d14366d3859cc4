// Code page 932 text: the byte width of fixed text fields, undecodable bytes, and the editing rule
// that keeps a text box to what its field can hold.
#include "engine/cp932.h"
#include "engine/fixed_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

std::vector<uint8_t> EncodeText(const std::u16string& text, int width) {
    std::vector<uint8_t> out(static_cast<size_t>(width));
    EncodeCp932(text, out.data(), width);
    return out;
}

} // namespace

TEST(Cp932Text, FieldsKeepTheirByteWidth) {
    struct Case {
        const char* what;
        std::u16string text;
        int width;
        std::vector<uint8_t> expectPrefix;
        int expectSpacesFrom; // every byte from here on is a space
    };
    const Case cases[] = {
        {"20 half-width characters fill 20 bytes", u"ABCDEFGHIJKLMNOPQRST", 20, {'A', 'B'}, 20},
        {"empty text is 20 spaces", u"", 20, {}, 0},
        {"eleven full-width characters keep ten", Repeat(u"花", 11), 20, {0x89, 0xD4, 0x89, 0xD4}, 20},
        {"50 full-width characters fill a comment", Repeat(u"空", 50), 100, {0x8B, 0xF3}, 100},
        {"half-width katakana take one byte each", u"ｴﾃﾞｨｯﾄ", 20, {0xB4, 0xC3, 0xDE, 0xA8, 0xAF, 0xC4}, 6},
        {"a double-byte character straddling the end becomes a space",
         u"ABCDEFGHIJKLMNOPQRS花",
         20,
         {'A'},
         19},
        {"the wave dash is the Windows mapping 81 60", u"～", 20, {0x81, 0x60}, 2},
        {"a character without a code page 932 form is a question mark", u"\U0001F386", 20, {'?', '?'}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out = EncodeText(c.text, c.width);
        ASSERT_EQ(out.size(), size_t(c.width));
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(c.expectPrefix.size())),
                  c.expectPrefix);
        for (int i = c.expectSpacesFrom; i < c.width; ++i) EXPECT_EQ(out[size_t(i)], ' ') << "byte " << i;
    }
}

TEST(Cp932Text, UndecodableBytesReadAsReplacementCharacters) {
    const uint8_t bytes[6] = {'A',  0x80, 0x81,
                              0x20, 0xFF, 0x82}; // lone 0x80, bad pair 81 20, 0xFF, cut lead byte
    std::u16string text = DecodeCp932(bytes, 6);
    EXPECT_EQ(text, u"A\uFFFD\uFFFD \uFFFD\uFFFD");
    const uint8_t good[4] = {0x96, 0xA2, 0x92, 0xE8};
    EXPECT_EQ(DecodeCp932(good, 4), u"未定");
}

TEST(FixedTextField, AssignmentKeepsTheFirstNCharactersAndPads) {
    FixedText<20> t;
    t.Assign(u"ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(t.Text(), u"ABCDEFGHIJKLMNOPQRST");
    t.Assign(u"ab");
    EXPECT_EQ(t.Text(), u"ab" + Repeat(u" ", 18));
}

namespace {

// Types `keys` one character at a time at `cursor`, as a text box with the field's rule would take
// them; `cut` tells whether the field's bytes stopped any key.
std::u16string TypeInto(std::u16string text, int cursor, const std::u16string& keys, int width,
                        bool* cut = nullptr) {
    if (cut) *cut = false;
    for (char16_t k : keys) {
        std::u16string after = text.substr(0, size_t(cursor)) + k + text.substr(size_t(cursor));
        int pos = cursor + 1;
        bool stopped = false;
        const bool taken = FitFieldEdit(text, after, pos, width, &stopped);
        if (cut && stopped) *cut = true;
        if (!taken) continue;
        text = after;
        cursor = pos;
    }
    return text;
}

std::u16string Padded(const std::u16string& s, size_t n) {
    return s + std::u16string(n > s.size() ? n - s.size() : 0, u' ');
}

TEST(Cp932FieldEdit, TypingStopsAtTheFieldsBytes) {
    const struct {
        const char* name;
        std::u16string start;
        int cursor;
        std::u16string keys;
        int width;
        std::u16string expected;
        bool cut; // the field's bytes stopped a key (a character without a form is no such stop)
    } cases[] = {
        {"HalfWidth", u"", 0, u"abcdefghijklmnopqrstuvwxy", 20, u"abcdefghijklmnopqrst", true},
        {"FullWidth", u"", 0, u"一二三四五六七八九十壱弐参肆伍", 20, u"一二三四五六七八九十", true},
        // 19 bytes used: a full-width character has no room, a half-width one still has.
        {"MixedStraddle", u"", 0, u"a一二三四五六七八九十b", 20, u"a一二三四五六七八九b", true},
        {"HalfWidthKatakanaTakesOneByte", u"", 0, u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆ", 20, u"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ",
         true},
        {"AfterTheFillingSpacesNothing", Padded(u"花火", 20), 20, u"X", 20, Padded(u"花火", 20), true},
        // Inside the text the filling spaces make room and the box keeps its 20 characters.
        {"IntoAFilledField", Padded(u"花火", 20), 2, u"玉屋", 20, Padded(u"花火玉屋", 20), false},
        {"NoFormNoCharacter", u"ab", 2, u"\U0001F386\uFFFD€～c", 20, u"ab～c", false},
        {"CommentOfFiftyFullWidth", u"", 0, std::u16string(51, u'あ'), 100, std::u16string(50, u'あ'), true},
        {"CommentOfFiftyExactly", u"", 0, std::u16string(50, u'あ'), 100, std::u16string(50, u'あ'), false},
        // A character the file held without a form stays, and typing goes on beside it.
        {"UndecodableFromAFileStays", u"\uFFFDab", 3, u"c", 20, u"\uFFFDabc", false},
    };
    for (const auto& c : cases) {
        bool cut = false;
        EXPECT_EQ(TypeInto(c.start, c.cursor, c.keys, c.width, &cut), c.expected) << c.name;
        EXPECT_EQ(cut, c.cut) << c.name;
    }
}

TEST(Cp932FieldEdit, PastingKeepsWhatFits) {
    const struct {
        const char* name;
        std::u16string before, after; // after: the box's text with the paste in place
        int cursor;                   // at the end of the pasted text
        std::u16string expected;
        int expectedCursor;
    } cases[] = {
        {"FullWidthIntoEmpty", u"", std::u16string(30, u'花'), 30, std::u16string(10, u'花'), 10},
        {"BetweenText", u"abc", u"a" + std::u16string(30, u'x') + u"bc", 31,
         u"a" + std::u16string(17, u'x') + u"bc", 18},
        {"OverASelection", u"abcdef", u"ab全角全角全角全角全角ef", 12, u"ab全角全角全角全角ef", 10},
        {"SkipsCharactersWithoutAForm", u"", u"a\U0001F386b", 4, u"ab", 2},
        {"FitsWhole", u"ab", u"ab花火", 4, u"ab花火", 4},
    };
    for (const auto& c : cases) {
        std::u16string text = c.after;
        int cursor = c.cursor;
        ASSERT_TRUE(FitFieldEdit(c.before, text, cursor, 20)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(cursor, c.expectedCursor) << c.name;
        EXPECT_LE(Cp932FieldBytes(text), 20) << c.name;
    }
    // A paste of which nothing fits changes nothing; deleting from any text always works.
    std::u16string full = u"abcdefghijklmnopqrst", text = full + u"x";
    int cursor = 21;
    EXPECT_FALSE(FitFieldEdit(full, text, cursor, 20));
    const std::u16string tooLong(25, u'a');
    text = tooLong.substr(1);
    cursor = 0;
    EXPECT_TRUE(FitFieldEdit(tooLong, text, cursor, 20));
    EXPECT_EQ(text, tooLong.substr(1));
}

TEST(Cp932FieldEdit, WhatFitsIsWhatTheFileKeeps) {
    for (const std::u16string& name :
         {std::u16string(10, u'花'), std::u16string(u"ab花火ｱｲｳ") + u"一二三四五"}) {
        ASSERT_LE(Cp932FieldBytes(name), 20);
        FixedText<20> field;
        field.Assign(name);
        uint8_t bytes[20];
        EncodeCp932(field.Text(), bytes, 20);
        FixedText<20> back;
        back.Assign(DecodeCp932(bytes, 20));
        EXPECT_EQ(back.Text(), field.Text());
    }
}

} // namespace

// Characters beyond the first plane become a surrogate pair and come back whole; what is not a
// character in UTF-8 (past U+10FFFF, a surrogate, an overlong form) reads as the replacement one.
TEST(Utf8Text, CharactersBeyondTheFirstPlaneBecomeSurrogatePairs) {
    const struct {
        const char* name;
        const char* utf8;
        std::u16string utf16;
        bool character;
    } cases[] = {
        {"the last of the first plane", "\xEF\xBF\xBF", u"\uFFFF", true},
        {"the first beyond it", "\xF0\x90\x80\x80", u"\xD800\xDC00", true},
        {"fireworks", "\xF0\x9F\x8E\x86", u"\xD83C\xDF86", true},
        {"the last", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},
        {"past the last", "\xF4\x90\x80\x80", u"\uFFFD", false},
        {"a surrogate", "\xED\xA0\x80", u"\uFFFD", false},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD", false},
        {"an overlong first of the plane", "\xF0\x8F\xBF\xBF", u"\uFFFD", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
        if (c.character) {
            EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
        }
    }
}
