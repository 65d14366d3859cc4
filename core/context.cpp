// The playback core's one context, the program's one reset, and how the launch reaches its timers.
#include "core/context.h"

#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "store/show_versions.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int ShellIntervalMs = 10;

void ResetContext() {
    SetTimerEnabled(Playback.Timer1, false);
    SetTimerEnabled(Playback.Timer2, false);
    Playback.Timer1.Interval = 0;
    Playback.Timer2.Interval = ShellIntervalMs;
    Playback.Timer1.Tick = Timer1_Timer;
    Playback.Timer2.Tick = Timer2_Timer;
    if (Playback.Sky.width > 0) SkyResize(Playback.Sky, Playback.Sky.width, Playback.Sky.height);
    Playback.recordedWaves.clear();
    Playback.fakeWavePlaying = false;
}

} // namespace

PlaybackContext Playback = {
    .Sky = {},
    .Timer1 = {.Tick = Timer1_Timer},
    .Timer2 = {.Interval = ShellIntervalMs, .Tick = Timer2_Timer},
    .window = nullptr,
    .waveOutput = nullptr,
    .waveTiming = {},
    .waveRestDue = false,
    .useFake = false,
    .recordedWaves = {},
    .fakeWavePlaying = false,
    .resetsAbove = {},
};

void ResetProgramState() {
    ResetGlobals();
    EndVersionsSession();
    ResetContext();
    for (void (*reset)() : Playback.resetsAbove)
        if (reset) reset();
}

void ResetProgramStateButTheShow() {
    static FireworkData keptFireworks[FireworkCount];
    static ShowHeaderData keptHeader;
    std::copy(Fireworks, Fireworks + FireworkCount, keptFireworks);
    keptHeader = ShowHeader;
    ResetProgramState();
    std::copy(keptFireworks, keptFireworks + FireworkCount, Fireworks);
    ShowHeader = keptHeader;
}

void ResetWithProgramState(void (*reset)()) {
    for (void (*&slot)() : Playback.resetsAbove) {
        if (slot == reset) return;
        if (!slot) {
            slot = reset;
            return;
        }
    }
    std::abort(); // a new layer with state of its own: give the table a row more
}

void SetSkyWindow(const SkyWindow* window) {
    Playback.window = window;
}

void UseNoSkyWindow() {
    SetSkyWindow(nullptr);
}

void InstallSkyTimers() {
    SetBurstInterval = [](int milliseconds) { SetTimerInterval(Playback.Timer1, milliseconds); };
    EnableShellTimer = [] { SetTimerEnabled(Playback.Timer2, true); };
}
