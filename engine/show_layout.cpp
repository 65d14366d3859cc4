// Encoding and decoding a show's bytes by walking the field tables of show_layout.h.
#include "engine/show_layout.h"

void EncodeRecord(const FireworkData& f, uint8_t* out) {
    ForEachField(RecordFields, f, [out](const auto& fd, const auto& v) { PutField(out + fd.offset, v); });
}

void DecodeRecord(const uint8_t* in, FireworkData& f) {
    ForEachField(RecordFields, f, [in](const auto& fd, auto& v) { GetField(in + fd.offset, v); });
}

void EncodeHeader(const ShowHeaderData& h, uint8_t* out) {
    ForEachField(HeaderFields, h, [out](const auto& fd, const auto& v) { PutField(out + fd.offset, v); });
}

void DecodeHeader(const uint8_t* in, ShowHeaderData& h) {
    ForEachField(HeaderFields, h, [in](const auto& fd, auto& v) { GetField(in + fd.offset, v); });
}

void EncodeShow(const ShowHeaderData& h, const FireworkData* fireworks, uint8_t* out) {
    EncodeHeader(h, out);
    for (int n = 0; n < FireworkCount; ++n) EncodeRecord(fireworks[n], out + HeaderBytes + RecordBytes * n);
}

void DecodeShow(const uint8_t* in, ShowHeaderData& h, FireworkData* fireworks) {
    DecodeHeader(in, h);
    for (int n = 0; n < FireworkCount; ++n) DecodeRecord(in + HeaderBytes + RecordBytes * n, fireworks[n]);
}

int16_t ComputeLastNo(const FireworkData* fireworks) {
    for (int n = FireworkCount - 1; n >= 0; --n)
        if (!IsFreeSlot(fireworks[n])) return int16_t(n);
    return 0;
}
