// Placeholder for the editor and help windows until they land.
#include "editor.h"
#include "globals.h"
#include "playback/night_sky.h"
#include "spark_launch.h"

void FillEditor() {}
void Relaunch() {
    ClearSky();
    DisableTimer1();
    LaunchFirework();
}
void ShowEditor() {}
void CloseEditor() {}
bool IsEditorOpen() { return false; }
