// Show file names: what makes a name a show file's, in one place for the file lists, the import,
// the versions and the launcher.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char ShowExtension[] = ".tov";
inline constexpr size_t ShowExtensionBytes = sizeof ShowExtension - 1;

// `c` with A-Z made a-z and every other byte as it is: names fold no further (see below).
inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// 13142 as "13,142", as the messages write sizes.
std::string WithThousands(long long n);

// True when `name` ends in ".tov" in any letter case. Only A-Z fold: the other bytes of a name are
// code page 932 or UTF-8, and '.' is never the second byte of a double-byte character.
bool HasShowExtension(std::string_view name);
// True when `name` ends in `ending` with A-Z folded to a-z; `ending` is written in lower case.
bool EndsInAnyCase(std::string_view name, std::string_view ending);

// A file name as the windows and the terminal show it: as UTF-8 when it is valid UTF-8, else as
// code page 932 (names copied from old Windows disks are Shift_JIS bytes).
std::string ShownName(const std::string& bytes);

// Text for a terminal (UTF-8): control characters (C0, DEL and C1), which a name or a title may
// hold and which would move the cursor, recolour the terminal or start a new line, become '?'.
std::string TerminalText(const std::string& text);
// A file name as a terminal shows it, made safe: ShownName, then TerminalText.
std::string TerminalName(const std::string& bytes);
