// The video's time line: the program's ticks laid end to end in whole clock ticks, with the wave
// player's rules replayed on it (one sound at a time, a new one cuts the one playing, a launch
// waits for a sound still playing, a synchronous sound holds the sky), and the sound track mixed
// from the wave files at 48 kHz.
#pragma once

#include "core/tick_timer.h"
#include "core/wave_timing.h"
#include "tools/render/firework_frames.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int VideoSampleRate = 48000;

// One wave file resampled to 48 kHz stereo, as float samples in -1..1.
struct SoundClip {
    std::vector<float> left, right;
    int64_t Samples() const { return int64_t(left.size()); }
};

// Reads a wave file as the program's wave player does (SDL's reader), resampled by libswresample.
// False with the reason in `why` when the file is missing or cannot be read.
bool LoadSoundClip(const std::string& path, SoundClip& clip, std::string& why);

// The wave files of one render, each read once from the first of `folders` that holds it; a
// sound found in none of them, or readable in none, is silence, with one warning.
struct VideoSounds {
    std::vector<std::string> folders;
    std::map<std::string, std::unique_ptr<SoundClip>> clips; // null: cannot be read
    std::vector<std::string> warnings;                       // in the order found
};
const SoundClip* SoundFor(VideoSounds& sounds, const std::string& fileName);

// The sample and the video frame at which a clock tick starts; exact, so nothing drifts.
inline int64_t SampleAtTick(int64_t tick) {
    return CountAtClassicTick(tick, VideoSampleRate);
}
inline int64_t FrameAtTick(int64_t tick, int fps) {
    return CountFromClassicTick(tick, fps); // the first frame whose time is at or after the tick
}

struct TimelineSound {
    const SoundClip* clip;
    int64_t startTick;
};

// Receives each picture with the ticks it is shown from and for, in order; the picture is null
// when the time line is laid out without pictures. False stops the render.
using TimelineSink = std::function<bool(const QImage& picture, int64_t startTick, int64_t ticks)>;

struct VideoTimeline {
    VideoSounds* sounds = nullptr;
    bool withShell = false;    // launches (and their waits) are on the time line
    bool withPictures = false; // pictures are copied and passed on
    TimelineSink sink;
    // Drawn over each picture as it is passed on (the title labels), when set.
    std::function<void(QImage&)> overlay;

    int64_t tick = 0; // where the next picture starts
    WaveTiming sound; // in samples: when the sound playing now ends
    std::vector<TimelineSound> played;
    std::vector<QImage> held; // the sky as each synchronous sound found it, oldest first

    bool pending = false; // the last picture, kept back so that a waiting launch can lengthen it
    QImage pendingPicture;
    int64_t pendingStart = 0, pendingTicks = 0;
    bool failed = false;
};

// Points the sky's flush (called just before a synchronous sound) at `timeline`, which keeps the
// sky as it is then; null puts the flush back to doing nothing.
void TimelineCatchFlushes(VideoTimeline* timeline);
// One tick of PlayFirework: the sounds it played (taken from RecordedWaves, which it empties) and
// the sky after it. False once the sink has refused a picture.
bool TimelineTick(VideoTimeline& timeline, const QImage& sky, const FrameInfo& info);
// The last sound plays out over the last picture, which is then passed on.
bool TimelineEnd(VideoTimeline& timeline);

// The track of `ticks` clock ticks: each sound from its tick until it ends or the next one starts.
void MixSoundTrack(const std::vector<TimelineSound>& played, int64_t ticks, std::vector<float>& left,
                   std::vector<float>& right);
