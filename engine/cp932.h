// Code page 932 (Windows Shift_JIS) for the text fields of show files, through glibc iconv.
#pragma once

#include <cstdint>
#include <string>

// Encodes text into exactly `width` bytes: characters in order while they fit, a double-byte
// character that would straddle the end becomes a space, the rest is filled with spaces.
// A character code page 932 cannot hold is written as "?".
void EncodeCp932(const std::u16string& text, uint8_t* out, int width);

// Decodes `width` bytes; every byte that is not valid code page 932 becomes U+FFFD.
std::u16string DecodeCp932(const uint8_t* bytes, int width);

// UTF-8 <-> UTF-16 helpers for file names and messages.
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);
