// The text form of show files. Numbers are written in their shortest exact form, so every float
// comes back bit for bit; a text field whose bytes would not survive decoding is written as hex bytes.
#include "tools/tovtext/show_text.h"
#include "engine/cp932.h"
#include "engine/show_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// ---- Writing ----

std::string FloatText(float v) {
    if (std::isnan(v)) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        char buf[16];
        std::snprintf(buf, sizeof buf, "bits:%08X", unsigned(u));
        return buf;
    }
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The field's bytes as they go to disk.
template <int N> std::vector<uint8_t> FieldBytes(const FixedText<N>& t) {
    std::vector<uint8_t> b(N);
    PutField(b.data(), t);
    return b;
}

// A quoted string when decoding and encoding again gives the very same bytes and no control
// character is involved; otherwise the bytes in hex.
std::string TextValue(const std::vector<uint8_t>& bytes) {
    const int n = int(bytes.size());
    std::u16string chars = DecodeCp932(bytes.data(), n);
    std::vector<uint8_t> again(bytes.size());
    EncodeCp932(chars, again.data(), n);
    bool plain = again == bytes;
    for (char16_t c : chars)
        if (c < 0x20 || c == 0x7F || c == u'\uFFFD') plain = false;
    if (plain) {
        while (!chars.empty() && chars.back() == u' ') chars.pop_back();
        std::string out = "\"";
        for (char c : Utf16ToUtf8(chars)) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    std::string out = "bytes:";
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, " %02X", unsigned(b));
        out += buf;
    }
    return out;
}

std::string ValueText(float v) {
    return FloatText(v);
}
std::string ValueText(int32_t v) {
    return std::to_string(v);
}
std::string ValueText(int16_t v) {
    return std::to_string(v);
}
template <int N> std::string ValueText(const FixedText<N>& t) {
    return TextValue(FieldBytes(t));
}

void Line(std::string& out, const char* name, const std::string& value) {
    out += name;
    out.append(size_t(std::max<int>(1, 17 - int(std::strlen(name)))), ' ');
    out += "= ";
    out += value;
    out += '\n';
}

// ---- Reading ----

struct Cursor {
    int line = 0;
    std::string* error;
    bool Fail(const std::string& field, const std::string& message) {
        *error =
            "line " + std::to_string(line) + ": " + (field.empty() ? "" : "field " + field + ": ") + message;
        return false;
    }
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

bool ParseFloat(std::string_view v, float& out, Cursor& c, const char* field) {
    if (v == "inf" || v == "+inf") return out = INFINITY, true;
    if (v == "-inf") return out = -INFINITY, true;
    if (v.substr(0, 5) == "bits:") {
        std::string_view hex = v.substr(5);
        uint32_t u = 0;
        auto r = std::from_chars(hex.data(), hex.data() + hex.size(), u, 16);
        if (hex.size() != 8 || r.ec != std::errc() || r.ptr != hex.data() + hex.size())
            return c.Fail(field, Quote(v) + " needs eight hex digits after bits:");
        std::memcpy(&out, &u, 4);
        return true;
    }
    std::string_view digits = v;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (r.ec == std::errc::result_out_of_range)
        return c.Fail(field, Quote(v) + " is beyond the range of a float");
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || digits.empty())
        return c.Fail(field, Quote(v) + " is not a number");
    return true;
}

template <typename T> bool ParseInt(std::string_view v, T& out, Cursor& c, const char* field) {
    std::string_view digits = v;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long x = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), x);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)
        return c.Fail(field, Quote(v) + " is not a whole number");
    if (r.ptr != digits.data() + digits.size() || digits.empty())
        return c.Fail(field, Quote(v) + " is not a whole number");
    if (r.ec == std::errc::result_out_of_range || x < std::numeric_limits<T>::min() ||
        x > std::numeric_limits<T>::max())
        return c.Fail(field, Quote(v) + " does not fit in " + std::to_string(sizeof(T) * 8) + " bits (" +
                                 std::to_string(std::numeric_limits<T>::min()) + " to " +
                                 std::to_string(std::numeric_limits<T>::max()) + ")");
    out = T(x);
    return true;
}

// The byte length of one character in code page 932, 0 when it has no form there.
int Cp932Length(char16_t ch) {
    uint8_t b[2];
    EncodeCp932(std::u16string(1, ch), b, 2);
    std::u16string back = DecodeCp932(b, 2);
    if (back.empty() || back[0] != ch) return 0;
    return back.size() == 1 ? 2 : 1;
}

template <int N> bool ParseText(std::string_view v, FixedText<N>& out, Cursor& c, const char* field) {
    if (v.substr(0, 6) == "bytes:") {
        std::vector<uint8_t> bytes;
        std::string_view rest = v.substr(6);
        while (true) {
            rest = Trim(rest);
            if (rest.empty()) break;
            uint32_t b = 0;
            auto r = std::from_chars(rest.data(), rest.data() + std::min<size_t>(2, rest.size()), b, 16);
            if (r.ec != std::errc() || r.ptr != rest.data() + std::min<size_t>(2, rest.size()) ||
                rest.size() < 2 || (rest.size() > 2 && rest[2] != ' ' && rest[2] != '\t'))
                return c.Fail(field, "bytes: wants pairs of hex digits separated by spaces");
            bytes.push_back(uint8_t(b));
            rest.remove_prefix(2);
        }
        if (int(bytes.size()) != N)
            return c.Fail(field, "bytes: gives " + std::to_string(bytes.size()) +
                                     " bytes, the field holds exactly " + std::to_string(N));
        out = FixedText<N>{};
        GetField(bytes.data(), out);
        return true;
    }
    if (v.size() < 2 || v.front() != '"' || v.back() != '"')
        return c.Fail(field, "text goes in double quotes, or as bytes: followed by hex pairs");
    std::string utf8;
    for (size_t k = 1; k + 1 < v.size(); ++k) {
        if (v[k] == '\\') {
            if (k + 2 >= v.size() || (v[k + 1] != '"' && v[k + 1] != '\\'))
                return c.Fail(field, "only \\\" and \\\\ may follow a backslash");
            ++k;
        } else if (v[k] == '"') {
            return c.Fail(field, "a double quote inside the text needs a backslash before it");
        }
        utf8 += v[k];
    }
    std::u16string text = Utf8ToUtf16(utf8);
    if (Utf16ToUtf8(text) != utf8) return c.Fail(field, "the text is not valid UTF-8");
    int bytes = 0;
    for (char16_t ch : text) {
        int len = Cp932Length(ch);
        if (len == 0 || ch < 0x20 || ch == 0x7F) {
            std::u16string one(1, ch);
            return c.Fail(field,
                          "the character \"" + Utf16ToUtf8(one) + "\" cannot be stored in code page 932");
        }
        bytes += len;
    }
    size_t used = text.size();
    while (used > 0 && text[used - 1] == u' ') --used, --bytes;
    if (bytes > N)
        return c.Fail(field, "the text takes " + std::to_string(bytes) +
                                 " bytes in code page 932, the field holds " + std::to_string(N) +
                                 " (a full-width character takes two)");
    out = FixedText<N>{};
    out.Assign(text.substr(0, used));
    return true;
}

bool ParseValue(std::string_view v, float& out, Cursor& c, const char* field) {
    return ParseFloat(v, out, c, field);
}
bool ParseValue(std::string_view v, int16_t& out, Cursor& c, const char* field) {
    return ParseInt(v, out, c, field);
}
bool ParseValue(std::string_view v, int32_t& out, Cursor& c, const char* field) {
    return ParseInt(v, out, c, field);
}
template <int N> bool ParseValue(std::string_view v, FixedText<N>& out, Cursor& c, const char* field) {
    return ParseText(v, out, c, field);
}

// The index of the field called `name`, or -1.
template <typename Record, size_t Count>
int FieldIndex(const FieldLayout<Record> (&fields)[Count], std::string_view name) {
    for (size_t k = 0; k < Count; ++k)
        if (name == fields[k].name) return int(k);
    return -1;
}

// Parses `value` into field k of `r`.
template <typename Record, size_t Count>
bool ParseField(const FieldLayout<Record> (&fields)[Count], int k, std::string_view value, Record& r,
                Cursor& c) {
    const FieldLayout<Record>& fd = fields[k];
    return std::visit([&](auto m) { return ParseValue(value, r.*m, c, fd.name); }, fd.member);
}

// Strips a # comment that is not inside double quotes.
std::string_view StripComment(std::string_view s) {
    bool quoted = false;
    for (size_t k = 0; k < s.size(); ++k) {
        if (quoted && s[k] == '\\')
            ++k;
        else if (s[k] == '"')
            quoted = !quoted;
        else if (s[k] == '#' && !quoted)
            return s.substr(0, k);
    }
    return s;
}

// The header's one field that the text may leave out: the writer works it out.
constexpr int LastNoField = 1;
static_assert(std::string_view(HeaderFields[LastNoField].name) == "LastNo");

// "Title, LastNo, Author, Comment"
std::string HeaderFieldNames() {
    std::string names;
    for (const auto& fd : HeaderFields) names += (names.empty() ? "" : ", ") + std::string(fd.name);
    return names;
}

// Which block the parser is filling.
struct Block {
    enum { None, Header, Fireworks } type = None;
    int first = 0, last = 0; // firework numbers
    int line = 0;
    bool seen[RecordFieldCount] = {};
    FireworkData record{};
    bool headerSeen[HeaderFieldCount] = {};
};

bool CloseBlock(Block& b, ShowText& show, bool* filled, Cursor& c) {
    int saved = c.line;
    c.line = b.line;
    if (b.type == Block::Header) {
        for (int k = 0; k < HeaderFieldCount; ++k)
            if (!b.headerSeen[k] && k != LastNoField)
                return c.Fail("", std::string("[show] has no ") + HeaderFields[k].name);
        show.lastNoGiven = b.headerSeen[LastNoField];
    } else if (b.type == Block::Fireworks) {
        for (int k = 0; k < RecordFieldCount; ++k)
            if (!b.seen[k])
                return c.Fail("", "the block has no " + std::string(RecordFields[k].name) +
                                      " (every field is needed)");
        for (int n = b.first; n <= b.last; ++n) show.fireworks[n] = b.record;
        for (int n = b.first; n <= b.last; ++n) filled[n] = true;
    }
    c.line = saved;
    b = Block{};
    return true;
}

bool OpenBlock(std::string_view head, Block& b, bool headerDone, const bool* filled, Cursor& c) {
    b.line = c.line;
    if (head == "show") {
        if (headerDone) return c.Fail("", "a second [show] block");
        b.type = Block::Header;
        return true;
    }
    if (head.substr(0, 9) != "firework ")
        return c.Fail("", "unknown block [" + std::string(head) + "]; blocks are [show] and [firework N]");
    std::string_view nums = Trim(head.substr(9));
    int first = -1, last = -1;
    const char* end = nums.data() + nums.size();
    auto r = std::from_chars(nums.data(), end, first);
    if (r.ec == std::errc() && r.ptr != end && *r.ptr == '-') {
        auto r2 = std::from_chars(r.ptr + 1, end, last);
        if (r2.ec != std::errc() || r2.ptr != end) first = -1;
    } else if (r.ec == std::errc() && r.ptr == end) {
        last = first;
    } else {
        first = -1;
    }
    if (first < 0 || last < first || last >= FireworkCount)
        return c.Fail("", "[firework " + std::string(nums) +
                              "]: wants a number 0 to 99, or a range such as 30-99");
    for (int n = first; n <= last; ++n)
        if (filled[n]) return c.Fail("", "firework " + std::to_string(n) + " is given twice");
    b.type = Block::Fireworks;
    b.first = first;
    b.last = last;
    return true;
}

} // namespace

std::string FormatShowText(const ShowHeaderData& header, const FireworkData* fireworks) {
    std::string out;
    out += "# Velmora show, text form. Convert with: velmora-tov to-show THIS.txt SHOW.tov\n";
    out += "[show]\n";
    auto line = [&out](const auto& fd, const auto& v) { Line(out, fd.name, ValueText(v)); };
    ForEachField(HeaderFields, header, line);
    for (int n = 0; n < FireworkCount; ++n) {
        out += "\n[firework " + std::to_string(n) + "]\n";
        ForEachField(RecordFields, fireworks[n], line);
    }
    return out;
}

bool ParseShowText(std::string_view text, ShowText& show, std::string& error) {
    Cursor c;
    c.error = &error;
    bool filled[FireworkCount] = {};
    bool headerDone = false;
    Block b;
    size_t pos = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3; // a byte-order mark some editors add
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++c.line;
        std::string_view s = Trim(StripComment(raw));
        if (s.empty()) continue;
        if (s.front() == '[') {
            if (s.back() != ']') return c.Fail("", "a block header ends with ]");
            if (!CloseBlock(b, show, filled, c)) return false;
            if (!OpenBlock(Trim(s.substr(1, s.size() - 2)), b, headerDone, filled, c)) return false;
            if (b.type == Block::Header) headerDone = true;
            continue;
        }
        size_t eq = s.find('=');
        if (eq == std::string_view::npos) return c.Fail("", "expected Field = value, or a [block] header");
        std::string name(Trim(s.substr(0, eq)));
        std::string_view value = Trim(s.substr(eq + 1));
        if (value.empty()) return c.Fail(name, "no value after =");
        if (b.type == Block::None) return c.Fail(name, "comes before any [show] or [firework N] block");
        if (b.type == Block::Header) {
            const int k = FieldIndex(HeaderFields, name);
            if (k < 0) return c.Fail(name, "unknown in [show] (" + HeaderFieldNames() + ")");
            if (b.headerSeen[k]) return c.Fail(name, "given twice in this block");
            b.headerSeen[k] = true;
            if (!ParseField(HeaderFields, k, value, show.header, c)) return false;
            continue;
        }
        const int k = FieldIndex(RecordFields, name);
        if (k < 0) return c.Fail(name, "not a field of a firework");
        if (b.seen[k]) return c.Fail(name, "given twice in this block");
        b.seen[k] = true;
        if (!ParseField(RecordFields, k, value, b.record, c)) return false;
    }
    if (!CloseBlock(b, show, filled, c)) return false;
    if (!headerDone) return c.Fail("", "the text has no [show] block");
    for (int n = 0; n < FireworkCount; ++n)
        if (!filled[n])
            return c.Fail("", "firework " + std::to_string(n) + " is missing (0 to 99 are all needed)");
    return true;
}
