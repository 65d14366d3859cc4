// The sky surface and the two timers of the night sky, how the launch reaches them, and the
// window hooks the ticks call.
#include "playback/sky_ticks.h"

#include "engine/globals.h"
#include "playback/sky_window.h"

SkySurface Sky;
TickTimer Timer1, Timer2;

namespace {

void NoWindow() {}

} // namespace

void (*ShowShellTitles)() = NoWindow;
void (*FlushSky)() = NoWindow;
void (*RefreshSky)() = NoWindow;

void UseNoSkyWindow() {
    ShowShellTitles = NoWindow;
    FlushSky = NoWindow;
    RefreshSky = NoWindow;
}

void InstallSkyTimers() {
    Timer1.Tick = Timer1_Timer;
    Timer2.Interval = 10;
    Timer2.Tick = Timer2_Timer;
    SetBurstInterval = [](int milliseconds) { SetTimerInterval(Timer1, milliseconds); };
    EnableShellTimer = [] { SetTimerEnabled(Timer2, true); };
}
