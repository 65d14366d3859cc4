// Code page 932 for the web build: emscripten's C library has no CP932 in its iconv, so this
// iconv, from a table read out of glibc when building, takes its place. It decodes CP932 to
// UTF-16LE, all the page needs (it shows a show's texts and never writes a file); any other
// conversion is refused, which the engine's encoder takes as a character without a form.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <strings.h>

#include "cp932_table.inc"

namespace {

int decoder; // the one conversion there is; its address is the handle

// The UTF-16 unit of the character at `in`, and its length in bytes (0: invalid, -1: cut short).
int DecodeAt(const unsigned char* in, size_t avail, unsigned short& unit) {
    if (in[0] < 0x80) {
        unit = in[0];
        return 1;
    }
    if (Cp932Single[in[0] - 0x80] != 0) {
        unit = Cp932Single[in[0] - 0x80];
        return 1;
    }
    for (size_t l = 0; l < sizeof Cp932Leads; ++l) {
        if (Cp932Leads[l] != in[0]) continue;
        if (avail < 2) return -1;
        if (in[1] < 0x40) return 0;
        unit = Cp932Double[l][in[1] - 0x40];
        return unit != 0 ? 2 : 0;
    }
    return 0;
}

} // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
    if (strcasecmp(to, "UTF-16LE") == 0 && strcasecmp(from, "CP932") == 0) return &decoder;
    errno = EINVAL;
    return iconv_t(-1);
}

size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    if (cd != &decoder) {
        errno = EBADF;
        return size_t(-1);
    }
    if (!in || !*in) return 0; // a reset: this conversion keeps no state
    while (*inLeft > 0) {
        unsigned short unit = 0;
        const int used = DecodeAt(reinterpret_cast<const unsigned char*>(*in), *inLeft, unit);
        if (used <= 0) {
            errno = used == 0 ? EILSEQ : EINVAL;
            return size_t(-1);
        }
        if (*outLeft < 2) {
            errno = E2BIG;
            return size_t(-1);
        }
        (*out)[0] = char(unit & 0xFF);
        (*out)[1] = char(unit >> 8);
        *out += 2, *outLeft -= 2;
        *in += used, *inLeft -= size_t(used);
    }
    return 0;
}

int iconv_close(iconv_t) {
    return 0;
}

} // extern "C"
