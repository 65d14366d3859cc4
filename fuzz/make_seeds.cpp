// velmora-fuzz-seeds: writes the fuzzer's seed corpus (fuzz/corpus/ holds what it made; a test
// checks that the two agree). Every seed is made from the standard show, the template or from
// nothing, and the fields it changes are found in the show's own field table.
//   velmora-fuzz-seeds STANDARD_SHOW TEMPLATE_SHOW OUTPUT_FOLDER
#include "engine/show_layout.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

bool Read(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad() && bytes.size() == size_t(ShowFileBytes);
}

bool Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

Bytes Part(const Bytes& b, size_t size) {
    return Bytes(b.begin(), b.begin() + long(size));
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A copy of the show whose number fields are replaced in every record: value(n, k) for firework n
// and the k-th number of the record (the name does not count). Either may be left out.
Bytes WithFields(const Bytes& base, const std::function<float(int, int)>& floats,
                 const std::function<int(int, int)>& ints) {
    Bytes out = base;
    for (int n = 0; n < FireworkCount; ++n) {
        uint8_t* record = out.data() + HeaderBytes + RecordBytes * n;
        int k = 0;
        for (const auto& field : RecordFields) {
            uint8_t* at = record + field.offset;
            if (field.kind == FieldKind::Text) continue;
            if (field.kind == FieldKind::F32 && floats) PutField(at, floats(n, k));
            if (field.kind == FieldKind::I16 && ints) PutField(at, int16_t(ints(n, k)));
            if (field.kind == FieldKind::I32 && ints) PutField(at, int32_t(ints(n, k)));
            ++k;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    Bytes standard, tmpl;
    if (argc != 4 || !Read(argv[1], standard) || !Read(argv[2], tmpl)) {
        std::fprintf(stderr,
                     "usage: velmora-fuzz-seeds STANDARD_SHOW TEMPLATE_SHOW OUTPUT_FOLDER\n"
                     "(both shows of %d bytes, as a build makes them in share/velmora/)\n",
                     ShowFileBytes);
        return 2;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> extremes = {nan, inf, -inf, 3.4e38f, -3.4e38f, 1e-45f, -0.0f, 1e9f, -1e9f};
    const std::vector<int> extremeInts = {32767, -32768, 0, -1, 501, 502};
    const size_t show = size_t(ShowFileBytes);
    Bytes nanEverywhere;
    for (size_t i = 0; i < show / 4; ++i) nanEverywhere.insert(nanEverywhere.end(), {0x00, 0x00, 0xc0, 0x7f});
    nanEverywhere.insert(nanEverywhere.end(), {0x00, 0x00});
    Bytes inOrder = Bytes{0x01}, randomPlaces = Bytes{0x03};
    inOrder.resize(1000, 0x00);
    randomPlaces.resize(64, 0xff);

    const std::vector<std::pair<const char*, Bytes>> seeds = {
        {"standard.tov", standard},
        {"template.std", tmpl},
        {"empty.tov", {}},
        {"one-byte.tov", {0x01}},
        {"header-only.tov", Part(standard, size_t(HeaderBytes))},
        {"one-byte-short.tov", Part(standard, show - 1)},
        {"half.tov", Part(standard, show / 2)},
        // Bytes past the show: the first of them picks the play mode (1 in order, 2 random places).
        {"long-in-order.tov", Joined(standard, inOrder)},
        {"long-random-places.tov", Joined(standard, randomPlaces)},
        {"zeros.tov", Bytes(show, 0x00)},
        {"ones.tov", Bytes(show, 0xff)},
        {"nan.tov", WithFields(
                        standard, [&](int, int) { return nan; }, nullptr)},
        {"nan-everywhere.tov", nanEverywhere},
        {"extreme-floats.tov",
         WithFields(
             standard, [&](int n, int k) { return extremes[size_t(n + k) % extremes.size()]; }, nullptr)},
        {"extreme-ints.tov",
         WithFields(standard, nullptr,
                    [&](int n, int k) { return extremeInts[size_t(n + k) % extremeInts.size()]; })},
    };
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(argv[3]) + "/" + name;
        if (!Write(path, bytes)) {
            std::fprintf(stderr, "velmora-fuzz-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
