// The firework editor FrmCmd, as the other windows use it.
#pragma once

#include "core/show_start.h" // Relaunch: clear the sky, stop Timer1, launch Fireworks[CurrentNo]

void FillEditor(); // every control from Fireworks[CurrentNo]; may run while the window is closed
void ShowEditor(); // open (load if needed) the editor window
void CloseEditor();
bool IsEditorOpen();
// Slides the open editor's column, as little as it takes, so that `control` (a bar's index, or a
// control of the undo history's numbering) is in view.
void ShowEditorControl(int control);
