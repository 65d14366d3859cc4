// The music of a music show, played on an SDL audio device of its own beside the wave player's,
// with the fireworks' sounds mixed into it. Its clock is the music itself: the frame being heard,
// counted from what the device has taken, so that whatever follows it cannot drift from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts `track` (interleaved stereo floats at `rate`, shared, not copied: it must stay while it
// plays) from `fromFrame` of the show's time line, on which the track begins at `trackStart`
// (frames of silence before it, or negative: the track begins before the show). False with the
// reason in `why` when no device could be opened; nothing plays then.
bool StartMusicOutput(const std::vector<float>* track, int rate, int64_t trackStart, int64_t fromFrame,
                      std::string& why);
void StopMusicOutput();
bool MusicOutputRunning();
// The frame of the show's time line being heard now, -1 while nothing plays.
int64_t MusicOutputFrame();
int MusicOutputRate();
// A firework's sound (a wave file, by the name the wave player takes) from `atFrame` of the time
// line, or as soon as it can once that is past. As the wave player does, a new sound cuts the one
// playing; a sound that cannot be read is silence.
void MixIntoMusicOutput(const std::string& waveFile, int64_t atFrame);
