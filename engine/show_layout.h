// The byte layout of a show file: every field of the header and of a firework record, in file
// order, with its offset. The encoder, the decoder and the text form all walk these two tables.
#pragma once

#include "engine/cp932.h"
#include "engine/firework.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <variant>

// Little-endian, packed, no gaps. Text is code page 932, padded with spaces.
enum class FieldKind { F32, I16, I32, Text };

template <typename Record> struct FieldLayout {
    using Member = std::variant<float Record::*, int16_t Record::*, int32_t Record::*,
                                FixedText<20> Record::*, FixedText<100> Record::*>;
    const char* name; // as in the record and in the text form
    int offset;       // bytes from the start of the record
    FieldKind kind;
    Member member;
};

// Record n of a show file starts at HeaderBytes + RecordBytes * n.
inline constexpr FieldLayout<ShowHeaderData> HeaderFields[] = {
    {"Title", 0, FieldKind::Text, &ShowHeaderData::Title},
    {"LastNo", 20, FieldKind::I16, &ShowHeaderData::LastNo},
    {"Author", 22, FieldKind::Text, &ShowHeaderData::Author},
    {"Comment", 42, FieldKind::Text, &ShowHeaderData::Comment},
};

inline constexpr FieldLayout<FireworkData> RecordFields[] = {
    {"PosX", 0, FieldKind::F32, &FireworkData::PosX},
    {"PosY", 4, FieldKind::F32, &FireworkData::PosY},
    {"VelX", 8, FieldKind::F32, &FireworkData::VelX},
    {"VelY", 12, FieldKind::F32, &FireworkData::VelY},
    {"BaseColor", 16, FieldKind::I32, &FireworkData::BaseColor},
    {"GravX", 20, FieldKind::F32, &FireworkData::GravX},
    {"GravY", 24, FieldKind::F32, &FireworkData::GravY},
    {"Centripetal", 28, FieldKind::F32, &FireworkData::Centripetal},
    {"TailTurns", 32, FieldKind::I16, &FireworkData::TailTurns},
    {"SoundDistance", 34, FieldKind::I16, &FireworkData::SoundDistance},
    {"WindX", 36, FieldKind::F32, &FireworkData::WindX},
    {"WindY", 40, FieldKind::F32, &FireworkData::WindY},
    {"SpreadY", 44, FieldKind::F32, &FireworkData::SpreadY},
    {"SpreadX", 48, FieldKind::F32, &FireworkData::SpreadX},
    {"ShapeHeight", 52, FieldKind::F32, &FireworkData::ShapeHeight},
    {"ShapeWidth", 56, FieldKind::F32, &FireworkData::ShapeWidth},
    {"JitterX", 60, FieldKind::F32, &FireworkData::JitterX},
    {"JitterY", 64, FieldKind::F32, &FireworkData::JitterY},
    {"SparkCount", 68, FieldKind::I16, &FireworkData::SparkCount},
    {"SpreadMode", 70, FieldKind::I16, &FireworkData::SpreadMode},
    {"Arrangement", 72, FieldKind::I16, &FireworkData::Arrangement},
    {"ArrangeMinRadius", 74, FieldKind::I16, &FireworkData::ArrangeMinRadius},
    {"SpreadMinRadius", 76, FieldKind::I16, &FireworkData::SpreadMinRadius},
    {"ResistX", 78, FieldKind::F32, &FireworkData::ResistX},
    {"ResistY", 82, FieldKind::F32, &FireworkData::ResistY},
    {"ColorEffect", 86, FieldKind::F32, &FireworkData::ColorEffect},
    {"WidthFirst", 90, FieldKind::I16, &FireworkData::WidthFirst},
    {"WidthLast", 92, FieldKind::I16, &FireworkData::WidthLast},
    {"WidthRate", 94, FieldKind::F32, &FireworkData::WidthRate},
    {"Rotation", 98, FieldKind::F32, &FireworkData::Rotation},
    {"ForceOutTurns", 102, FieldKind::I16, &FireworkData::ForceOutTurns},
    {"Name", 104, FieldKind::Text, &FireworkData::Name},
    {"Wait", 124, FieldKind::I16, &FireworkData::Wait},
    {"SoundNo", 126, FieldKind::I16, &FireworkData::SoundNo},
    {"StopSparks", 128, FieldKind::I16, &FireworkData::StopSparks},
};

inline constexpr int HeaderFieldCount = int(std::size(HeaderFields));
inline constexpr int RecordFieldCount = int(std::size(RecordFields));

// ---- Reading and writing one field ----

// A text field read from a file and not changed since goes back with the very bytes it came with.
template <int N> void PutField(uint8_t* out, const FixedText<N>& t) {
    if (t.rawValid)
        std::memcpy(out, t.raw.data(), N);
    else
        EncodeCp932(t.Text(), out, N);
}
inline void PutField(uint8_t* out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) out[k] = uint8_t(u >> (8 * k));
}
inline void PutField(uint8_t* out, int16_t v) {
    const uint16_t u = uint16_t(v);
    out[0] = uint8_t(u);
    out[1] = uint8_t(u >> 8);
}
inline void PutField(uint8_t* out, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutField(out, int32_t(u));
}

template <int N> void GetField(const uint8_t* in, FixedText<N>& t) {
    t.Assign(DecodeCp932(in, N));
    std::memcpy(t.raw.data(), in, N);
    t.rawValid = true;
}
inline void GetField(const uint8_t* in, int32_t& v) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= uint32_t(in[k]) << (8 * k);
    v = int32_t(u);
}
inline void GetField(const uint8_t* in, int16_t& v) {
    v = int16_t(uint16_t(in[0] | (in[1] << 8)));
}
inline void GetField(const uint8_t* in, float& v) {
    int32_t i;
    GetField(in, i);
    const uint32_t u = uint32_t(i);
    std::memcpy(&v, &u, 4);
}

// Calls visit(field, value) for every field of the table, value being a reference to the member
// of `r` (const when `r` is).
template <typename Record, size_t Count, typename R, typename Visit>
void ForEachField(const FieldLayout<Record> (&fields)[Count], R& r, Visit&& visit) {
    for (const FieldLayout<Record>& fd : fields) std::visit([&](auto m) { visit(fd, r.*m); }, fd.member);
}

// ---- The tables checked against the record sizes, at compile time ----

namespace show_layout_check {

template <typename T> struct Width;
template <> struct Width<float> {
    static constexpr FieldKind kind = FieldKind::F32;
    static constexpr int bytes = 4;
};
template <> struct Width<int16_t> {
    static constexpr FieldKind kind = FieldKind::I16;
    static constexpr int bytes = 2;
};
template <> struct Width<int32_t> {
    static constexpr FieldKind kind = FieldKind::I32;
    static constexpr int bytes = 4;
};
template <int N> struct Width<FixedText<N>> {
    static constexpr FieldKind kind = FieldKind::Text;
    static constexpr int bytes = N;
};

template <typename Record, typename T> constexpr int BytesOf(T Record::*) {
    return Width<T>::bytes;
}
template <typename Record, typename T> constexpr FieldKind KindOf(T Record::*) {
    return Width<T>::kind;
}

// Each field starts where the one before it ends, has the kind of its member, and the last one
// ends at the record's size.
template <typename Record, size_t Count>
constexpr bool Packed(const FieldLayout<Record> (&fields)[Count], int size) {
    int end = 0;
    for (const FieldLayout<Record>& fd : fields) {
        if (fd.offset != end) return false;
        if (std::visit([](auto m) { return KindOf(m); }, fd.member) != fd.kind) return false;
        end += std::visit([](auto m) { return BytesOf(m); }, fd.member);
    }
    return end == size;
}

// No member and no name stands in the table twice (so, with the sizes adding up, none is missing).
template <typename Record, size_t Count> constexpr bool Distinct(const FieldLayout<Record> (&fields)[Count]) {
    for (size_t a = 0; a < Count; ++a)
        for (size_t b = a + 1; b < Count; ++b)
            if (fields[a].member == fields[b].member ||
                std::string_view(fields[a].name) == std::string_view(fields[b].name))
                return false;
    return true;
}

} // namespace show_layout_check

static_assert(show_layout_check::Packed(HeaderFields, HeaderBytes));
static_assert(show_layout_check::Packed(RecordFields, RecordBytes));
static_assert(show_layout_check::Distinct(HeaderFields) && show_layout_check::Distinct(RecordFields));
static_assert(RecordFieldCount == 35 && HeaderFieldCount == 4);

// The highest number whose name does not begin with "未定", 0 when all do.
int16_t ComputeLastNo(const FireworkData* fireworks);

// A show's bytes, field by field from the tables above.
void EncodeRecord(const FireworkData& f, uint8_t* out); // RecordBytes
void DecodeRecord(const uint8_t* in, FireworkData& f);
void EncodeHeader(const ShowHeaderData& h, uint8_t* out); // HeaderBytes
void DecodeHeader(const uint8_t* in, ShowHeaderData& h);
void EncodeShow(const ShowHeaderData& h, const FireworkData* fireworks, uint8_t* out); // ShowFileBytes
void DecodeShow(const uint8_t* in, ShowHeaderData& h, FireworkData* fireworks);
