#include "store/version_changes.h"

#include "engine/cp932.h"
#include "engine/show_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <variant>

namespace {

std::string Trimmed(const std::u16string& field) {
    std::string text = Utf16ToUtf8(field);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The bytes of field `k` of a layout: up to the next field's offset, or to the end of the record.
template <typename Record, size_t N>
bool FieldDiffers(const FieldLayout<Record> (&fields)[N], size_t k, int recordBytes, const uint8_t* a,
                  const uint8_t* b) {
    const int end = k + 1 < N ? fields[k + 1].offset : recordBytes;
    return std::memcmp(a + fields[k].offset, b + fields[k].offset, size_t(end - fields[k].offset)) != 0;
}

template <typename Record>
std::string FieldValue(const Record& r, const typename FieldLayout<Record>::Member& m) {
    return std::visit(
        [&r](auto member) -> std::string {
            const auto& v = r.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                return ShortestFloat(v);
            else if constexpr (std::is_integral_v<T>)
                return std::to_string(v);
            else
                return "\"" + Trimmed(v.Text()) + "\"";
        },
        m);
}

} // namespace

std::string ShortestFloat(float v) {
#if defined(__cpp_lib_to_chars)
    char text[48];
    const auto done = std::to_chars(text, text + sizeof text, v);
    return std::string(text, done.ptr);
#else
    return ShortestFloatPrinted(v);
#endif
}

// Without a float to_chars (the page's C++ library): the fewest digits that read back as v, written
// fixed or with an exponent, whichever is shorter, as to_chars chooses.
std::string ShortestFloatPrinted(float v) {
    char text[48];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, double(v));
        if (std::strtof(text, nullptr) != v && digits < 9) continue;
        const char* e = std::strchr(text, 'e');
        if (!e) return text; // inf, nan
        const int exponent = std::atoi(e + 1);
        const std::string scientific = text;
        std::string sign, d; // the digits without the point
        for (const char* c = text; c < e; ++c)
            if (*c == '-')
                sign = "-";
            else if (*c != '.')
                d += *c;
        std::string fixed;
        if (exponent < 0)
            fixed = "0." + std::string(size_t(-exponent - 1), '0') + d;
        else if (size_t(exponent) + 1 >= d.size()) { // a whole number: its exact digits, as to_chars
            char whole[64];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(v)));
            fixed = whole;
        } else
            fixed = d.substr(0, size_t(exponent) + 1) + "." + d.substr(size_t(exponent) + 1);
        fixed = sign + fixed;
        return fixed.size() <= scientific.size() ? fixed : scientific;
    }
    return text;
}

VersionChanges CompareVersion(const uint8_t* version, size_t versionBytes, const uint8_t* now,
                              size_t nowBytes) {
    VersionChanges c;
    if (versionBytes < size_t(ShowFileBytes) || nowBytes < size_t(ShowFileBytes)) return c;
    c.whole = true;
    c.showDataDiffers = std::memcmp(version, now, HeaderBytes) != 0;
    ShowHeaderData h;
    DecodeHeader(version, h);
    for (size_t k = 0; k < size_t(HeaderFieldCount); ++k)
        if (HeaderFields[k].kind == FieldKind::Text &&
            FieldDiffers(HeaderFields, k, HeaderBytes, version, now))
            c.showTexts.push_back({HeaderFields[k].name, FieldValue(h, HeaderFields[k].member)});
    for (int n = 0; n < FireworkCount; ++n) {
        const uint8_t* a = version + HeaderBytes + RecordBytes * n;
        const uint8_t* b = now + HeaderBytes + RecordBytes * n;
        if (std::memcmp(a, b, RecordBytes) == 0) continue;
        FireworkData f;
        DecodeRecord(a, f);
        FireworkChanges fc;
        fc.no = n;
        fc.name = Trimmed(f.Name.Text());
        for (size_t k = 0; k < size_t(RecordFieldCount); ++k)
            if (FieldDiffers(RecordFields, k, RecordBytes, a, b))
                fc.fields.push_back({RecordFields[k].name, FieldValue(f, RecordFields[k].member)});
        c.fireworks.push_back(std::move(fc));
    }
    return c;
}

std::string ListedFirst(const std::vector<std::string>& items, int most, const std::string& between,
                        const std::string& more) {
    std::string text;
    for (size_t i = 0; i < items.size() && i < size_t(most); ++i) text += (i ? between : "") + items[i];
    if (items.size() > size_t(most)) {
        std::string left = more;
        const size_t at = left.find("%1");
        if (at != std::string::npos) left.replace(at, 2, std::to_string(items.size() - size_t(most)));
        text += (most > 0 ? between : "") + left;
    }
    return text;
}
