// What the ticks ask of the main window, when there is one; without Form1 each is a no-op.
#pragma once

void ShowShellTitles(); // LbTitle and Label1 from Fireworks[CurrentNo] and the show header
void FlushSky();        // puts the latest picture on the screen now (before the thread blocks)
void RefreshSky();      // schedules a repaint of what changed
