// Wave headers read without the samples, and the one limit on a sound's converted length.
#include "platform/wave_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

const char* const SoundFileTooLarge = "the sound file is too large";
const char* const SoundTooLong = "the sound is too long once converted";

WaveHeader ReadWaveHeader(const std::string& name) {
    WaveHeader h;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return h;
    auto u32 = [](const uint8_t* p) {
        return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
    };
    auto u16 = [](const uint8_t* p) { return int(p[0] | p[1] << 8); };
    uint8_t head[12];
    if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0) {
        for (int chunks = 0; chunks < 64; ++chunks) {
            uint8_t chunk[8];
            if (std::fread(chunk, 1, 8, f) != 8) break;
            const uint32_t size = u32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
                uint8_t fmt[16];
                if (std::fread(fmt, 1, 16, f) != 16) break;
                h.pcm = u16(fmt) == 1;
                h.channels = u16(fmt + 2);
                h.rate = int(std::min<uint32_t>(u32(fmt + 4), 1000000));
                h.frameBytes = u16(fmt + 12); // block align: bytes per frame
                h.bits = u16(fmt + 14);
                if (std::fseek(f, long(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                // A header may claim more than the file holds (a stream's writer that never went back).
                const long here = std::ftell(f);
                h.dataBytes = size;
                if (std::fseek(f, 0, SEEK_END) == 0 && here >= 0)
                    h.dataBytes = std::min(h.dataBytes, double(std::max(std::ftell(f) - here, 0L)));
                break;
            } else if (std::fseek(f, long(size) + (size & 1), SEEK_CUR) != 0) {
                break;
            }
        }
    }
    std::fclose(f);
    return h;
}

double MaxConvertedBytes(int rate, int frameBytes) {
    return MaxSoundSeconds * rate * frameBytes;
}

double ConvertedBytes(double frames, int fromRate, int rate, int frameBytes) {
    return fromRate > 0 ? frames * (double(rate) / fromRate) * frameBytes : -1;
}

double ConvertedBytes(const WaveHeader& h, int rate, int frameBytes) {
    if (h.dataBytes < 0 || h.rate <= 0 || h.frameBytes <= 0) return -1;
    return ConvertedBytes(h.dataBytes / h.frameBytes, h.rate, rate, frameBytes);
}

std::string SoundRefusal(const char* why, double bytes, double maxBytes) {
    char text[256];
    std::snprintf(text, sizeof text, "%s (%.0f MB; at most %.0f MB, about 6 minutes, are played)", why,
                  bytes / (1024 * 1024), maxBytes / (1024 * 1024));
    return text;
}
