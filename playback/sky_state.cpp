// The sky surface and the two timers of the night sky, and how the launch reaches them.
#include "sky_ticks.h"

#include "globals.h"

SkySurface Sky;
TickTimer Timer1, Timer2;

void InstallSkyTimers() {
    Timer1.Tick = Timer1_Timer;
    Timer2.Interval = 10;
    Timer2.Tick = Timer2_Timer;
    SetBurstInterval = [](int milliseconds) { SetTimerInterval(Timer1, milliseconds); };
    EnableShellTimer = [] { SetTimerEnabled(Timer2, true); };
}
