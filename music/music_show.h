// Fireworks on music: how long each firework's shell rises and its burst lasts (from a dry run
// through the playback core), when each shell must be launched so that its burst, not its
// launch, falls on its cue, and an automatic choreography on the track's strong beats.
#pragma once

#include "music/cue_file.h"
#include "music/music_analysis.h"

#include <array>
#include <cstdint>
#include <vector>

struct FireworkSpan {
    double riseSeconds = 0;  // from the launch to the first burst turn
    double burstSeconds = 0; // from the first burst turn to the burst's end
    double soundSeconds = 0; // from the first burst turn to its explosion sound (-1: none)
    bool ends = true;        // false: the dry run did not end (a shell that never hands over)
};

// Fireworks[number] played dry, as edit mode replays it, seeded with `seed`. The dry run goes
// through the playback core's state: whatever was playing is over afterwards (the sky black, both
// timers off), while the show, its modes, the current firework, the sky's size and the wave
// player's choice stay as they were.
FireworkSpan MeasureFirework(int number, uint32_t seed);
// Every firework of the show in memory.
std::array<FireworkSpan, 100> MeasureShow(uint32_t seed);

// One firework's flight on the show's time line (seconds from the start of the show: a cue's time
// plus the sheet's offset).
struct ScheduledLaunch {
    int number = 0;
    double launch = 0;  // its shell leaves the ground
    double burst = 0;   // its burst begins: the cue
    double end = 0;     // its burst ends, or the next launch cuts it short
    bool cut = false;   // the next firework's launch ends it before its own end
    bool early = false; // its launch would come before the show starts: it starts late, off its cue
};

// The launches of a sheet in the order they happen. Fireworks fly one at a time: a launch that
// comes before the firework in the air has finished ends it, as a relaunch in edit mode does.
std::vector<ScheduledLaunch> ScheduleCues(const CueSheet& sheet, const std::array<FireworkSpan, 100>& spans);

enum class AutoOrder {
    ShowOrder, // the show's fireworks one after another, from 0 to its last
    ByFit,     // the biggest and brightest fireworks on the loudest passages
};

// How much a firework shows: its sparks, the reach of their spread and the width of their
// flames. Only the order matters.
double FireworkWeight(int number);

// Lays the fireworks 0..lastNo on the track from its start to its end: each on a strong beat,
// never launched before the one before it has finished, over and again until the music ends.
// Free slots (named 未定) are left out. Returns the cues in time order.
std::vector<MusicCue> AutoChoreograph(const MusicAnalysis& analysis,
                                      const std::array<FireworkSpan, 100>& spans, int lastNo,
                                      AutoOrder order);
