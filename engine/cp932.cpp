// One iconv conversion per character keeps the byte budget exact and localises bad bytes.
#include "engine/cp932.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

iconv_t Open(const char* to, const char* from) {
    static_assert(sizeof(iconv_t) == sizeof(void*));
    return iconv_open(to, from);
}

// Converts one UTF-16 character to code page 932; returns the byte count, 0 when it has no form.
int EncodeOne(char16_t c, uint8_t out[2]) {
    if (c < 0x80) {
        out[0] = uint8_t(c);
        return 1;
    }
    static iconv_t cd = Open("CP932", "UTF-16LE");
    if (cd == iconv_t(-1)) return 0;
    char in[2] = {char(c & 0xFF), char(c >> 8)};
    char buf[4];
    char* ip = in;
    char* op = buf;
    size_t il = 2, ol = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) return 0;
    int n = int(op - buf);
    if (n < 1 || n > 2) return 0;
    std::memcpy(out, buf, size_t(n));
    return n;
}

// Decodes the character at bytes[0..avail); returns bytes used (0 when undecodable).
int DecodeOne(const uint8_t* bytes, int avail, char16_t* out) {
    if (bytes[0] < 0x80) {
        *out = bytes[0];
        return 1;
    }
    static iconv_t cd = Open("UTF-16LE", "CP932");
    if (cd == iconv_t(-1)) return 0;
    for (int len = 1; len <= 2 && len <= avail; ++len) {
        char in[2];
        std::memcpy(in, bytes, size_t(len));
        char buf[8];
        char* ip = in;
        char* op = buf;
        size_t il = size_t(len), ol = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && il == 0 && op - buf == 2) {
            *out = char16_t(uint8_t(buf[0]) | (uint8_t(buf[1]) << 8));
            return len;
        }
    }
    return 0;
}

} // namespace

void EncodeCp932(const std::u16string& text, uint8_t* out, int width) {
    int pos = 0;
    for (char16_t c : text) {
        if (pos >= width) break;
        uint8_t b[2];
        int n = EncodeOne(c, b);
        if (n == 0) {
            b[0] = '?';
            n = 1;
        }
        if (pos + n > width) break; // would straddle the end: the space filling takes its place
        for (int k = 0; k < n; ++k) out[pos++] = b[k];
    }
    while (pos < width) out[pos++] = ' ';
}

namespace {
int CharBytes(char16_t c) {
    uint8_t b[2];
    const int n = EncodeOne(c, b);
    return n > 0 ? n : 1;
}
} // namespace

int Cp932FieldBytes(const std::u16string& text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    int bytes = 0;
    for (size_t i = 0; i < end; ++i) bytes += CharBytes(text[i]);
    return bytes;
}

bool HasCp932Form(char16_t c) {
    uint8_t b[2];
    return EncodeOne(c, b) > 0;
}

bool FitFieldEdit(const std::u16string& before, std::u16string& after, int& cursor, int width,
                  bool* cutAtLimit) {
    if (cutAtLimit) *cutAtLimit = false;
    // The inserted part lies between what the edit left of the old text at the start and at the end.
    // Typing and pasting leave the cursor at its end; other edits are found by comparing both ends.
    const size_t cur = std::min(size_t(std::max(cursor, 0)), after.size());
    size_t tail = after.size() - cur;
    if (tail > before.size() || after.compare(cur, tail, before, before.size() - tail, tail) != 0) {
        tail = 0;
        while (tail < before.size() && tail < after.size() &&
               before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
    }
    const size_t end = after.size() - tail;
    size_t start = 0;
    while (start < end && start + tail < before.size() && before[start] == after[start]) ++start;

    const std::u16string head = after.substr(0, start), rest = after.substr(end);
    const bool restHasText = rest.find_first_not_of(u' ') != std::u16string::npos;
    const int restBytes = Cp932FieldBytes(rest);
    int run = 0;
    for (char16_t c : head) run += CharBytes(c);
    int runTrimmed = Cp932FieldBytes(head); // without the spaces at its end, for a blank rest
    std::u16string kept;
    for (size_t i = start; i < end; ++i) {
        const char16_t c = after[i];
        if (!HasCp932Form(c)) continue;
        const int nextRun = run + CharBytes(c);
        const int nextTrimmed = c == u' ' ? runTrimmed : nextRun;
        if ((restHasText ? nextRun + restBytes : nextTrimmed) > width) {
            if (cutAtLimit) *cutAtLimit = true;
            break;
        }
        run = nextRun;
        runTrimmed = nextTrimmed;
        kept.push_back(c);
    }
    std::u16string result = head + kept + rest;
    while (result.size() > size_t(width) && result.back() == u' ') result.pop_back();
    if (result == before) return false;
    if (result != after) {
        cursor = int(std::min(start + kept.size(), result.size()));
        after = result;
    }
    return true;
}

std::u16string DecodeCp932(const uint8_t* bytes, int width) {
    std::u16string text;
    int pos = 0;
    while (pos < width) {
        char16_t c;
        int n = DecodeOne(bytes + pos, width - pos, &c);
        if (n == 0) {
            text.push_back(u'\uFFFD');
            n = 1;
        } else {
            text.push_back(c);
        }
        pos += n;
    }
    return text;
}

std::u16string Utf8ToUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        uint32_t cp;
        int len;
        if (c < 0x80)
            cp = c, len = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, len = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, len = 3;
        else if ((c >> 3) == 30)
            cp = c & 0x07, len = 4;
        else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (i + size_t(len) > s.size()) {
            out.push_back(u'\uFFFD');
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            uint8_t cc = uint8_t(s[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += size_t(len);
        // The shortest form only, within Unicode and outside the surrogates: anything else is no
        // character (an overlong form could pass a '/' or a control character past a check).
        constexpr uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < Least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) ok = false;
        if (!ok) {
            out.push_back(u'\uFFFD');
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80)
            out.push_back(char(cp));
        else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
