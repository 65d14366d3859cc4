// The fuzzer plays the night sky without its window: what the ticks ask of the window is nothing.
#include "playback/sky_window.h"

void ShowShellTitles() {}
void FlushSky() {}
void RefreshSky() {}
