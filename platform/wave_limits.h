// How long a sound may be once converted for playing, and what is said of one that is refused:
// shared by the program's wave player and the video's sound track, so that both refuse alike.
#pragma once

#include <string>

// A sound converted for its output lasts at most this long: about six minutes. A longer one would
// be converted whole at once, taking gigabytes for a low-rate file; it is silence instead.
constexpr double MaxSoundSeconds = 380;
// The conversion's working buffer may be a few times the result; a file this large is not even read.
constexpr double MaxWorkBytes = 256.0 * 1024 * 1024;

// What a wave file's header says, read without reading its samples.
struct WaveHeader {
    int rate = 0, channels = 0, bits = 0, frameBytes = 0;
    bool pcm = false;
    double dataBytes = -1; // negative when the header does not say; at most what the file holds
};
WaveHeader ReadWaveHeader(const std::string& name);

// The bytes of MaxSoundSeconds at `rate` frames a second of `frameBytes` each.
double MaxConvertedBytes(int rate, int frameBytes);
// The bytes `frames` frames at `fromRate` take once converted to `rate` and `frameBytes`.
double ConvertedBytes(double frames, int fromRate, int rate, int frameBytes);
// The same from a header alone, so that a sound too long is refused before it is read; negative
// when the header does not say.
double ConvertedBytes(const WaveHeader& h, int rate, int frameBytes);

extern const char* const SoundFileTooLarge; // "the sound file is too large"
extern const char* const SoundTooLong;      // "the sound is too long once converted"
// "WHY (N MB; at most M MB, about 6 minutes, are played)": the reason of a refusal.
std::string SoundRefusal(const char* why, double bytes, double maxBytes);
