// When a sound still plays, as the wave player's rules say, on any time line: an output's clock in
// nanoseconds, or a video's sound track in samples. The desktop's SDL output, the web page's
// output and the video's time line all keep time through these, so none re-derives the rules.
#pragma once

#include "core/wave_player.h"

#include <algorithm>
#include <cstdint>

struct WaveTiming {
    int64_t quietFrom = 0; // when the sound started last has played out (or was cut off)
};

inline bool WavePlaysAt(const WaveTiming& t, int64_t now) {
    return now < t.quietFrom;
}

// Only one sound plays at a time: a new one cuts off the one playing, so the line is quiet once
// the new one has played out. There being no such sound (a negative length) is silence, and the
// sound playing goes on.
inline void WaveStartedAt(WaveTiming& t, int64_t now, int64_t length) {
    if (length >= 0) t.quietFrom = now + length;
}

// A sound cut off at `now` (a stop) plays no more from then.
inline void WaveStoppedAt(WaveTiming& t, int64_t now) {
    t.quietFrom = std::min(t.quietFrom, now);
}

// The whole steps of `step` from `from` until the line is quiet: how long a launch that may not
// cut off a sound (WaveNoStop) waits, asked again every step, or a synchronous sound holds.
template <typename TimeAtStep> int64_t StepsUntilQuiet(const WaveTiming& t, TimeAtStep timeAtStep) {
    int64_t steps = 0;
    while (WavePlaysAt(t, timeAtStep(steps))) ++steps;
    return steps;
}

// A play the recording fake kept, laid on a time line of whole steps as the live player plays it:
// a launch that may not cut off a sound (WaveNoStop) is refused and asked again every step until
// the line is quiet; the sound then cuts in (a missing one changes nothing); a synchronous one
// holds its caller until it has played out. `timeAtStep(k)` is the time k steps after the play.
struct WaveOnLine {
    int64_t waitSteps = 0; // before the play starts
    bool started = false;  // its sound was there to start
    int64_t holdSteps = 0; // from its start, while a synchronous play holds its caller
};
template <typename TimeAtStep>
WaveOnLine PlayOnLine(WaveTiming& t, unsigned flags, int64_t length, TimeAtStep timeAtStep) {
    WaveOnLine on;
    if (flags & WaveNoStop) on.waitSteps = StepsUntilQuiet(t, timeAtStep);
    if (length < 0) return on;
    WaveStartedAt(t, timeAtStep(on.waitSteps), length);
    on.started = true;
    if (!(flags & WaveAsync))
        on.holdSteps = StepsUntilQuiet(t, [&](int64_t k) { return timeAtStep(on.waitSteps + k); });
    return on;
}
