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

// A text field of `width` bytes holds a text whole when this is at most `width`: the bytes of its
// code page 932 form, the filling spaces at its end left out. A character without a form counts as
// the "?" it would be written as.
int Cp932FieldBytes(const std::u16string& text);
bool HasCp932Form(char16_t c);

// One edit of a text box bound to a field of `width` bytes (and as many characters): of what the
// edit inserted, the characters that have a code page 932 form are kept while the whole text fits,
// and filling spaces beyond `width` characters are dropped. `before` is the text before the edit,
// `after` and `cursor` the text and cursor after it, both updated. False when nothing is left of
// the edit, so the text stays `before`. `cutAtLimit`, when given, tells whether the field's bytes
// stopped some of what was inserted (the edit then was not taken whole).
bool FitFieldEdit(const std::u16string& before, std::u16string& after, int& cursor, int width,
                  bool* cutAtLimit = nullptr);

// UTF-8 <-> UTF-16 helpers for file names and messages.
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);
