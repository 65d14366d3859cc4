// What makes a name a show file's name, as every part of the program must agree, and how a name
// reads on a terminal.
#include "store/show_names.h"

#include <gtest/gtest.h>

TEST(ShowNames, TheExtensionCountsInAnyLetterCase) {
    const struct {
        const char* name;
        bool show;
    } cases[] = {
        {"Aki.tov", true},         {"Aki.TOV", true}, {"Aki.Tov", true}, {"x.tOv", true}, {".tov", true},
        {"Aki.tov.txt", false},    {"Akitov", false}, {"Aki.to", false}, {"tov", false},  {"", false},
        {"Aki.t\xD0\xBEv", false}, // a Cyrillic o
        {"\x89\xD4.tov", true},    // a Shift_JIS name
    };
    for (const auto& c : cases) EXPECT_EQ(HasShowExtension(c.name), c.show) << c.name;
}

TEST(ShowNames, NamesFromOldWindowsDisksReadAsTheirCharacters) {
    EXPECT_EQ(ShownName("夏の夜.tov"), "夏の夜.tov");         // UTF-8 as it is
    EXPECT_EQ(ShownName("\x89\xD4\x89\xCE.tov"), "花火.tov"); // Shift_JIS decoded
    EXPECT_EQ(ShownName("plain.tov"), "plain.tov");
}

TEST(ShowNames, SizesAreWrittenWithThousandsSeparators) {
    const struct {
        long long n;
        const char* text;
    } cases[] = {{0, "0"},          {999, "999"},        {1000, "1,000"},
                 {13142, "13,142"}, {100000, "100,000"}, {1234567, "1,234,567"},
                 {-1000, "-1,000"}, {-999, "-999"}};
    for (const auto& c : cases) EXPECT_EQ(WithThousands(c.n), c.text) << c.n;
}

// A name or a title printed on a terminal cannot move the cursor, recolour it or start a line: every
// control character becomes '?', and every other character stays.
TEST(ShowNames, ControlCharactersReachNoTerminal) {
    const struct {
        const char* name;
        const char* text;
        const char* shown;
    } cases[] = {
        {"plain", "Gold Comet", "Gold Comet"},
        {"Japanese", "金の菊", "金の菊"},
        {"escape", "a\x1b[31mb", "a?[31mb"},
        {"new line and return", "a\nb\rc", "a?b?c"},
        {"tab", "a\tb", "a?b"},
        {"delete",
         "a\x7f"
         "b",
         "a?b"},
        {"C1 control sequence introducer",
         "a\xC2\x9B"
         "31m",
         "a?31m"},
        {"the last C1", "\xC2\x9F", "?"},
        {"the first after C1", "\xC2\xA0", "\xC2\xA0"},
        {"tilde", "~", "~"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << c.name;
}
