// The playback core's one context, its reset, and how the launch reaches its timers.
#include "core/context.h"

#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "engine/globals.h"

namespace {

constexpr int ShellIntervalMs = 10;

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
};

SkySurface& Sky = Playback.Sky;
TickTimer& Timer1 = Playback.Timer1;
TickTimer& Timer2 = Playback.Timer2;
std::vector<WavePlay>& RecordedWaves = Playback.recordedWaves;
bool& FakeWavePlaying = Playback.fakeWavePlaying;

void ResetPlayback() {
    SetTimerEnabled(Timer1, false);
    SetTimerEnabled(Timer2, false);
    Timer1.Interval = 0;
    Timer2.Interval = ShellIntervalMs;
    Timer1.Tick = Timer1_Timer;
    Timer2.Tick = Timer2_Timer;
    if (Sky.width > 0) SkyResize(Sky, Sky.width, Sky.height);
    RecordedWaves.clear();
    FakeWavePlaying = false;
}

// The engine's reset reaches this one from below.
static const bool resetWithTheGlobals = (ResetPlaybackContext = ResetPlayback, true);

void SetSkyWindow(const SkyWindow* window) {
    Playback.window = window;
}

void UseNoSkyWindow() {
    SetSkyWindow(nullptr);
}

void InstallSkyTimers() {
    SetBurstInterval = [](int milliseconds) { SetTimerInterval(Timer1, milliseconds); };
    EnableShellTimer = [] { SetTimerEnabled(Timer2, true); };
}
