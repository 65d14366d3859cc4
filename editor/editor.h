// The firework editor FrmCmd, as the other windows use it.
#pragma once

#include <QRect>

#include "core/show_start.h"       // Relaunch: clear the sky, stop Timer1, launch Fireworks[CurrentNo]
#include "platform/window_calls.h" // FillEditor and ShowEditorControl, as every window calls them

void ShowEditor(); // open (load if needed) the editor window
void CloseEditor();
// What opening the editor and closing it again at once does, without showing it: its start-up
// fills it, and closing keeps the place it opened at. The program's start, which showed the editor
// only for this, leaves the showing to its first real opening.
void OpenAndCloseEditorUnseen();
bool IsEditorOpen();
// Where the editor opens on the screen, outer, in pixels: its remembered place or its first one,
// and its first size.
QRect EditorOuterPlace();
// What FillEditor and ShowEditorControl run, through the main window's table.
void FillEditorWindow();
void ScrollEditorToControl(int control);
