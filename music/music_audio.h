// A music track decoded whole into memory: any file FFmpeg can read (Ogg Vorbis and Opus, MP3,
// FLAC, WAV, M4A/AAC), resampled to one rate as interleaved stereo floats in -1..1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Longer tracks are refused before they fill the memory: a show of a hundred fireworks lasts far
// less, and half an hour of stereo floats at 48 kHz is already 690 MB.
constexpr double LongestMusicSeconds = 30 * 60;
// Files larger than this are refused unread (a 30-minute WAV at 48 kHz, 24-bit stereo is 518 MB).
constexpr int64_t LargestMusicFileBytes = int64_t(600) << 20;

struct MusicAudio {
    int rate = 0;               // samples a second of each channel
    std::vector<float> samples; // left, right, left, right, ...
    int64_t Frames() const { return int64_t(samples.size() / 2); }
    double Seconds() const { return rate > 0 ? double(Frames()) / rate : 0; }
};

// Decodes the first audio stream of `path` at `rate` Hz. False with a reason in the interface's
// language in `why` when the file is missing, is no music FFmpeg can decode, holds no sound, or is
// longer or larger than the limits above; `audio` is then left empty.
bool DecodeMusic(const std::string& path, int rate, MusicAudio& audio, std::string& why);

// The SHA-256 of a file's bytes as 64 lower-case hex digits; empty when it cannot be read.
std::string MusicFileHash(const std::string& path);
