// Placeholder for the night sky until the main window lands.
#include "night_sky.h"

void ClearSky() {}
void DisableTimer1() {}
void SetSkyShowTitle(const QString&) {}
void SetEditModeMenus(bool) {}
