// What the ticks ask of the window showing the sky (the desktop's Form1, the web page). Each does
// nothing until a window sets it, so the ticks run headless as they are.
#pragma once

extern void (*ShowShellTitles)(); // LbTitle and Label1 from Fireworks[CurrentNo] and the show header
extern void (*FlushSky)();        // puts the latest picture on the screen now (before the thread blocks)
extern void (*RefreshSky)();      // schedules a repaint of what changed
void UseNoSkyWindow();            // all three back to doing nothing
