// What the ticks ask of the window showing the sky, through the context's SkyWindow.
#pragma once

#include "core/context.h"

void SetSkyWindow(const SkyWindow* window); // null: no window
void UseNoSkyWindow();                      // the same as SetSkyWindow(nullptr)

inline void ShowShellTitles() {
    if (Playback.window && Playback.window->showShellTitles) Playback.window->showShellTitles();
}
inline void FlushSky() {
    if (Playback.window && Playback.window->flushSky) Playback.window->flushSky();
}
inline void RefreshSky() {
    if (Playback.window && Playback.window->refreshSky) Playback.window->refreshSky();
}
