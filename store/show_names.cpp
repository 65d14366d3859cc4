// Show file names.
#include "store/show_names.h"

#include "engine/cp932.h"

std::string WithThousands(long long n) {
    const std::string digits = std::to_string(n);
    const size_t sign = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

bool HasShowExtension(std::string_view name) {
    return EndsInAnyCase(name, ShowExtension);
}

bool EndsInAnyCase(std::string_view name, std::string_view ending) {
    const size_t n = ending.size();
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (AsciiLower(name[name.size() - n + i]) != ending[i]) return false;
    }
    return true;
}

std::string ShownName(const std::string& bytes) {
    if (Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes) return bytes;
    return Utf16ToUtf8(DecodeCp932(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size())));
}

std::string TerminalText(const std::string& text) {
    std::u16string out = Utf8ToUtf16(text);
    for (char16_t& c : out)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = u'?';
    return Utf16ToUtf8(out);
}

std::string TerminalName(const std::string& bytes) {
    return TerminalText(ShownName(bytes));
}
