// The rising shell: one step of 10 units per tick of Timer2, from the bottom edge to the burst
// height, with a wobbling trail of six strokes; after seven ticks near the top it hands over to Timer1.
#include "core/play_loop.h"
#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/sound_files.h"

#include <cmath>

namespace {

constexpr float Rise = 10;     // units per tick
constexpr float NearBand = 30; // units above the burst height that count as near
// The trail: each tick the stroke from this far below the shell to that far below it is blacked
// out again, the one drawn six ticks earlier, so the trail never grows past 60 units.
constexpr float TrailCutFrom = 70, TrailCutTo = 60;
constexpr int NearTicks = 7; // ticks near the top before the burst starts
static_assert(LongestShellTicks == 2 * SkyUnitsY / int(Rise) + NearTicks);

// The trail's x at height y: one unit of wobble either side of the burst's x.
inline float TrailX(float posX, float y) {
    return float(double(posX) + std::sin(double(y) / 3));
}

} // namespace

void Timer2_Timer() {
    RestWaveWhenQuiet();
    if (CurrentNo < 0 || CurrentNo >= FireworkCount) return;
    const FireworkData& f = Fireworks[CurrentNo];

    if (ShellTick == 0) {
        // No-stop: while the last explosion still sounds, the shell waits and asks again next tick.
        if (WaveSound != 0 && !PlayWave(LaunchSoundFile, WaveAsync | WaveNoStop)) return;
        SkyClear(Playback.Sky);
        ShowShellTitles();
        ShellY = float(SkyUnitsY);
        ShellPrevY = ShellY;
        ShellX = TrailX(f.PosX, ShellY);
    }

    ShellTick = int16_t(ShellTick + 1);
    ShellY = ShellY - Rise;
    const float newX = TrailX(f.PosX, ShellY);

    // A burst point no shell can reach (not a number, or far above the sky, from a damaged file)
    // counts as reached once the shell is a sky's height above the top, so the show goes on.
    const bool unreachable = !std::isfinite(f.PosY) || ShellY < -float(SkyUnitsY);
    if (ShellY - f.PosY <= NearBand || unreachable) {
        ShellNearCount = int16_t(ShellNearCount + 1);
        if (ShellNearCount >= NearTicks) {
            ShellNearCount = 0;
            ShellTick = 0;
            SetTimerEnabled(Playback.Timer2, false);
            SetTimerEnabled(Playback.Timer1, true);
        }
    }

    SkyBeginDraw(Playback.Sky);
    // No trail toward a burst point taken as reached: at minus infinity the trail test would hold
    // through the near ticks too, and those strokes would outlast the cutting.
    if (ShellY - f.PosY >= NearBand && !unreachable)
        SkyLine(Playback.Sky, ShellX, ShellPrevY, newX, ShellY, QBColor(6));
    ShellX = newX;
    ShellPrevY = ShellY;
    SkyLine(Playback.Sky, TrailX(f.PosX, ShellY + TrailCutFrom), ShellY + TrailCutFrom,
            TrailX(f.PosX, ShellY + TrailCutTo), ShellY + TrailCutTo, QBColor(0));
    RefreshSky();
}
