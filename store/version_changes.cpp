#include "store/version_changes.h"

#include "engine/cp932.h"
#include "engine/show_layout.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

std::string Trimmed(const std::u16string& field) {
    std::string text = Utf16ToUtf8(field);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Field `k` of a layout spans up to the next field's offset, or to the end of the record.
template <typename Record, size_t N>
int FieldWidth(const FieldLayout<Record> (&fields)[N], size_t k, int recordBytes) {
    return (k + 1 < N ? fields[k + 1].offset : recordBytes) - fields[k].offset;
}

// Where a firework's name stands in its record.
constexpr size_t NameField = [] {
    size_t k = 0;
    while (std::string_view(RecordFields[k].name) != "Name") ++k;
    return k;
}();

// The version's value of a field, read from its bytes, as the text form writes it: numbers in their
// shortest exact form, texts quoted and trimmed.
std::string FieldValue(FieldKind kind, const uint8_t* at, int width, FloatWriter writeFloat) {
    float f;
    int32_t i;
    int16_t s;
    switch (kind) {
    case FieldKind::F32:
        GetField(at, f);
        return writeFloat(f);
    case FieldKind::I32:
        GetField(at, i);
        return std::to_string(i);
    case FieldKind::I16:
        GetField(at, s);
        return std::to_string(s);
    case FieldKind::Text:
        break;
    }
    return "\"" + Trimmed(DecodeCp932(at, width)) + "\"";
}

// The fields of a layout whose bytes differ, with the version's values.
template <typename Record, size_t N>
std::vector<FieldChange> Changed(const FieldLayout<Record> (&fields)[N], int recordBytes,
                                 const uint8_t* version, const uint8_t* now, bool textsOnly,
                                 FloatWriter writeFloat) {
    std::vector<FieldChange> changed;
    for (size_t k = 0; k < N; ++k) {
        const int at = fields[k].offset, width = FieldWidth(fields, k, recordBytes);
        if ((textsOnly && fields[k].kind != FieldKind::Text) ||
            std::memcmp(version + at, now + at, size_t(width)) == 0)
            continue;
        changed.push_back({fields[k].name, FieldValue(fields[k].kind, version + at, width, writeFloat)});
    }
    return changed;
}

} // namespace

#if defined(__cpp_lib_to_chars)
std::string ShortestFloat(float v) {
    char text[48];
    const auto done = std::to_chars(text, text + sizeof text, v);
    return std::string(text, done.ptr);
}
#endif

VersionChanges CompareVersion(const uint8_t* version, size_t versionBytes, const uint8_t* now,
                              size_t nowBytes, FloatWriter writeFloat) {
    VersionChanges c;
    if (versionBytes < size_t(ShowFileBytes) || nowBytes < size_t(ShowFileBytes)) return c;
    c.whole = true;
    c.showDataDiffers = std::memcmp(version, now, HeaderBytes) != 0;
    c.showTexts = Changed(HeaderFields, HeaderBytes, version, now, true, writeFloat);
    for (int n = 0; n < FireworkCount; ++n) {
        const uint8_t* a = version + HeaderBytes + RecordBytes * n;
        const uint8_t* b = now + HeaderBytes + RecordBytes * n;
        if (std::memcmp(a, b, RecordBytes) == 0) continue;
        FireworkChanges fc;
        fc.no = n;
        fc.name = Trimmed(DecodeCp932(a + RecordFields[NameField].offset,
                                      FieldWidth(RecordFields, NameField, RecordBytes)));
        fc.fields = Changed(RecordFields, RecordBytes, a, b, false, writeFloat);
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
