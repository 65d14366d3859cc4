// What a kept version of a show holds that the show now does not, field by field, for every place
// that lists versions (the terminal's table, the page's picker). No Qt, no SDL.
#pragma once

#include <charconv> // __cpp_lib_to_chars
#include <cstdint>
#include <string>
#include <vector>

// One field of a version that differs from the show now: its name in the show's text form and the
// version's value as the text form writes it (numbers in their shortest exact form, texts quoted
// and trimmed).
struct FieldChange {
    std::string name;
    std::string value;
};

struct FireworkChanges {
    int no = 0;
    std::string name; // the version's, trimmed
    std::vector<FieldChange> fields;
};

struct VersionChanges {
    bool whole = false;                 // both are whole shows; nothing else is filled in otherwise
    bool showDataDiffers = false;       // any byte of the show data, LastNo included
    std::vector<FieldChange> showTexts; // the show data's texts that differ (LastNo follows the fireworks)
    std::vector<FireworkChanges> fireworks;

    bool same() const { return whole && !showDataDiffers && fireworks.empty(); }
};

// A float as the show's text form writes it: the shortest text that reads back as the same float.
// Where the C++ library has no float to_chars (the page's), the caller writes floats its own way.
using FloatWriter = std::string (*)(float);
#if defined(__cpp_lib_to_chars)
std::string ShortestFloat(float v);
#endif

// `version` against `now`: the bytes of two show files, or of as much of them as could be read.
VersionChanges CompareVersion(const uint8_t* version, size_t versionBytes, const uint8_t* now,
                              size_t nowBytes, FloatWriter writeFloat);

// The first `most` of `items` joined by `between`, then `more` with "%1" the number left out.
std::string ListedFirst(const std::vector<std::string>& items, int most, const std::string& between,
                        const std::string& more);
