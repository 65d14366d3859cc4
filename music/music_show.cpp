#include "music/music_show.h"

#include "core/context.h"
#include "core/play_loop.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "engine/globals.h"

#include <algorithm>
#include <cmath>

FireworkSpan MeasureFirework(int number, uint32_t seed) {
    FireworkSpan span;
    span.soundSeconds = -1;
    // Only the firework's own flight starts afresh: the show, its history and its versions stay.
    const int16_t playMode = PlayMode, randomLaunch = RandomLaunch, currentNo = CurrentNo,
                  waveSound = WaveSound;
    const int skyWidth = Playback.Sky.width, skyHeight = Playback.Sky.height;
    const bool fake = Playback.useFake;
    UseRecordingWavePlayer(true);
    WaveSound = -1; // the explosion's turn is measured whether the user hears it or not
    FireworkPlay play;
    StartFireworkAlone(number, 80, 60, seed, play);
    // Each tick runs once its timer's interval has passed, so it happens at the sum of the
    // intervals up to and including its own; the first burst turn draws the burst's first picture.
    int64_t now = 0, burstStart = -1;
    for (PlayPhase phase; (phase = NextPhase(play)) != PlayPhase::Ended;) {
        if (phase == PlayPhase::Stuck) {
            span.ends = false;
            break;
        }
        const size_t soundsBefore = Playback.recordedWaves.size();
        const PlayTick tick = StepFirework(play);
        now += tick.clockTicks;
        if (tick.shell) continue;
        if (burstStart < 0) burstStart = now;
        for (size_t i = soundsBefore; i < Playback.recordedWaves.size() && span.soundSeconds < 0; ++i)
            if (Playback.recordedWaves[i].file.rfind("ball", 0) == 0)
                span.soundSeconds = double(now - burstStart) * ClassicTickMs / 1000;
    }
    Playback.recordedWaves.clear();
    if (burstStart < 0) burstStart = now;
    span.riseSeconds = double(burstStart) * ClassicTickMs / 1000;
    span.burstSeconds = double(now - burstStart) * ClassicTickMs / 1000;
    for (TickTimer* t : {&Playback.Timer1, &Playback.Timer2}) SetTimerEnabled(*t, false);
    Playback.recordedWaves.clear();
    UseRecordingWavePlayer(fake);
    PlayMode = playMode;
    RandomLaunch = randomLaunch;
    CurrentNo = currentNo;
    WaveSound = waveSound;
    if (skyWidth > 0 && skyHeight > 0) SkyResize(Playback.Sky, skyWidth, skyHeight);
    return span;
}

std::array<FireworkSpan, 100> MeasureShow(uint32_t seed) {
    std::array<FireworkSpan, 100> spans;
    for (int n = 0; n < FireworkCount; ++n) spans[size_t(n)] = MeasureFirework(n, seed);
    return spans;
}

std::vector<ScheduledLaunch> ScheduleCues(const CueSheet& sheet, const std::array<FireworkSpan, 100>& spans) {
    std::vector<ScheduledLaunch> out;
    out.reserve(sheet.cues.size());
    for (const MusicCue& c : sheet.cues) {
        if (c.number < 0 || c.number >= FireworkCount) continue;
        const FireworkSpan& s = spans[size_t(c.number)];
        ScheduledLaunch l;
        l.number = c.number;
        l.burst = c.seconds + sheet.offset;
        l.launch = l.burst - s.riseSeconds;
        if (l.launch < 0) {
            l.early = true;
            l.launch = 0;
            l.burst = s.riseSeconds;
        }
        l.end = l.burst + s.burstSeconds;
        out.push_back(l);
    }
    // Shells of different heights can change places: the one launched first flies first.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScheduledLaunch& a, const ScheduledLaunch& b) { return a.launch < b.launch; });
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i + 1].launch < out[i].end) {
            out[i].end = out[i + 1].launch;
            out[i].cut = true;
        }
    return out;
}

double FireworkWeight(int number) {
    const FireworkData& f = Fireworks[size_t(std::clamp(number, 0, FireworkCount - 1))];
    const double sparks = std::max<int>(1, f.SparkCount);
    const double reach = 1 + std::fabs(double(f.SpreadX)) + std::fabs(double(f.SpreadY));
    const double flame = 1 + std::max<int>(f.WidthFirst, f.WidthLast);
    return sparks * reach * flame;
}

namespace {
constexpr double StrongBeatReach = 4; // seconds either side
} // namespace

std::vector<MusicCue> AutoChoreograph(const MusicAnalysis& analysis,
                                      const std::array<FireworkSpan, 100>& spans, int lastNo,
                                      AutoOrder order) {
    std::vector<int> pool;
    for (int n = 0; n <= std::clamp(lastNo, 0, FireworkCount - 1); ++n)
        if (!IsFreeSlot(Fireworks[size_t(n)]) && spans[size_t(n)].ends && spans[size_t(n)].burstSeconds > 0)
            pool.push_back(n);
    std::vector<MusicCue> cues;
    if (pool.empty() || analysis.beats.empty()) return cues;

    // Strong beats: at least as strong as the beats around them on average, so that quiet
    // passages keep their accents too.
    std::vector<MusicMark> strong;
    const auto& beats = analysis.beats;
    for (size_t i = 0, from = 0, to = 0; i < beats.size(); ++i) {
        while (beats[from].seconds < beats[i].seconds - StrongBeatReach) ++from;
        while (to < beats.size() && beats[to].seconds <= beats[i].seconds + StrongBeatReach) ++to;
        double sum = 0;
        for (size_t j = from; j < to; ++j) sum += beats[j].strength;
        if (beats[i].strength >= sum / double(to - from) - 1e-6) strong.push_back(beats[i]);
    }

    // For the fit, fireworks ranked by weight, 0 the lightest to 1 the heaviest.
    std::vector<double> rank(FireworkCount, 0.5);
    if (order == AutoOrder::ByFit && pool.size() > 1) {
        std::vector<int> byWeight = pool;
        std::stable_sort(byWeight.begin(), byWeight.end(),
                         [](int a, int b) { return FireworkWeight(a) < FireworkWeight(b); });
        for (size_t i = 0; i < byWeight.size(); ++i)
            rank[size_t(byWeight[i])] = double(i) / double(byWeight.size() - 1);
    }

    double freeFrom = 0;            // the sky is free from here: the previous burst has ended
    size_t next = 0;                // in show order, the next firework of the pool
    std::vector<int> unused = pool; // in fit order, the ones not yet played this round
    for (size_t b = 0; b < strong.size(); ++b) {
        const MusicMark& beat = strong[b];
        auto fits = [&](int n) {
            const FireworkSpan& s = spans[size_t(n)];
            return beat.seconds - s.riseSeconds >= freeFrom - 1e-9 &&
                   beat.seconds + s.burstSeconds <= analysis.seconds + 1e-9;
        };
        int chosen = -1;
        if (order == AutoOrder::ShowOrder) {
            if (fits(pool[next])) chosen = pool[next];
        } else {
            double best = 2;
            for (int n : unused)
                if (fits(n) && std::fabs(rank[size_t(n)] - beat.strength) < best) {
                    best = std::fabs(rank[size_t(n)] - beat.strength);
                    chosen = n;
                }
        }
        if (chosen < 0) continue;
        cues.push_back({beat.seconds, chosen});
        freeFrom = beat.seconds + spans[size_t(chosen)].burstSeconds;
        if (order == AutoOrder::ShowOrder) {
            next = (next + 1) % pool.size();
        } else {
            unused.erase(std::find(unused.begin(), unused.end(), chosen));
            if (unused.empty()) unused = pool;
        }
    }
    return cues;
}
