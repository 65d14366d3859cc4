// Fixed-width text fields: always exactly N UTF-16 characters, padded with spaces.
// A field read from a file also remembers its original bytes so an untouched field is written back verbatim.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

template <int N> struct FixedText {
    static constexpr int Width = N; // characters, and bytes on disk
    std::array<char16_t, N> chars;  // always N characters, trailing spaces included
    std::array<uint8_t, N> raw{};   // the field's bytes as read from a file
    bool rawValid = false;          // raw still matches chars (nothing assigned since the read)

    FixedText() { chars.fill(u' '); }

    // Keeps the first N characters and fills the rest with spaces. Assigning the very same
    // characters keeps the bytes read from the file, so a field that was only shown is not re-encoded.
    void Assign(std::u16string_view text) {
        std::array<char16_t, N> next;
        next.fill(u' ');
        for (size_t i = 0; i < text.size() && i < size_t(N); ++i) next[i] = text[i];
        if (next != chars) rawValid = false;
        chars = next;
    }

    std::u16string Text() const { return std::u16string(chars.begin(), chars.end()); }

    bool StartsWith(std::u16string_view prefix) const {
        if (prefix.size() > size_t(N)) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (chars[i] != prefix[i]) return false;
        return true;
    }

    bool operator==(const FixedText& o) const { return chars == o.chars; }
};
