// The burst loop: one turn per tick of Timer1. The live set is stepped and drawn, the explosion
// sound plays when it has reached the audience, the eraser set retraces the live set in black
// EraserTurn - 1 turns behind, and the end of the firework launches the next one.
#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "core/spark_drawing.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/sound_files.h"
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Short enough to stay inside std::string's own buffer, so no allocation.
void PlayExplosionSound() {
    char name[SoundFileNameBytes];
    ExplosionSoundFile(std::abs(int(PlaySoundNo)), name);
    if (PlayStopSparks == 1) {
        FlushSky();
        PlayWave(name, WaveSync);
    } else {
        PlayWave(name, WaveAsync);
    }
}

void EndFirework() {
    SetTimerEnabled(Playback.Timer1, false);
    CurrentNo = int16_t(NextFireworkNo());
    LaunchFirework();
}

} // namespace

int FirstFireworkNo() {
    if (PlayMode != PlayShowAtRandom) return 0;
    // Rnd() < 1, so the product stays below ShowRange + 1: every number 0..ShowRange is equally likely.
    const int first = int(std::floor(double(ShowRange + 1) * double(Rnd())));
    return std::clamp(first, 0, ShowRange);
}

int NextFireworkNo() {
    if (PlayMode == PlayShowInOrder) {
        int next = CurrentNo + 1;
        return next == ShowRange + 1 ? 0 : next;
    }
    if (PlayMode == PlayShowAtRandom) {
        double pick = std::floor(double(ShowRange + 1) * double(Rnd()));
        return pick >= 0 && pick < FireworkCount ? int(pick) : 0;
    }
    return CurrentNo;
}

void Timer1_Timer() {
    RestWaveWhenQuiet();
    Turn = int16_t(Turn + 1);

    if (Turn == ForceOutTurn) {
        if (WaveSound != 0 && SoundDone == 0) PlayExplosionSound();
        SkyClear(Playback.Sky);
        EndFirework();
        RefreshSky();
        return;
    }

    SkyBeginDraw(Playback.Sky);
    uint32_t colour = 0;
    const int liveLast = SparkMax[LiveSet];
    for (int i = 0; i <= liveLast && i < SparkCapacity; ++i) {
        Spark& s = Sparks[LiveSet][i];
        if (!SparkAlive(s)) continue;
        const float x0 = s.X, y0 = s.Y;
        StepSpark(LiveSet, i);
        colour = SparkColour(s, i, colour);
        DrawLiveSpark(Playback.Sky, s, x0, y0, colour);
    }

    if (WaveSound != 0 && Turn == SoundTurn) {
        SoundDone = 1;
        PlayExplosionSound();
        SkyBeginDraw(Playback.Sky); // the flush before a synchronous sound may have shared the image
    }

    if (Turn == EraserTurn) CopySparkSet(SnapshotSet, EraserSet);
    if (SparkMax[EraserSet] == -1) {
        RefreshSky();
        return;
    }

    int dead = -1;
    const int eraserLast = SparkMax[EraserSet];
    for (int i = 0; i <= eraserLast && i < SparkCapacity; ++i) {
        Spark& s = Sparks[EraserSet][i];
        if (!SparkAlive(s)) {
            ++dead;
            continue;
        }
        const float x0 = s.X, y0 = s.Y;
        StepSpark(EraserSet, i);
        DrawEraserSpark(Playback.Sky, s, x0, y0);
    }

    if (dead == eraserLast) {
        // No clearing: the eraser has blackened every stroke, and the next shell clears anyway.
        if (WaveSound != 0 && SoundDone == 0) PlayExplosionSound();
        EndFirework();
    }
    RefreshSky();
}
