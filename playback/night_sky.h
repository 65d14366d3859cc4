// What the other windows may do to the night sky (the main window Form1).
#pragma once

#include <QString>

class QWidget;

void ClearSky();                            // Pm to black
void DisableTimer1();                       // stop the burst timer before a relaunch
void SetSkyShowTitle(const QString& title); // Label1 on the sky
// Edit mode on: "エディットモード(リピート再生)" checked, "各種ウィンドウ" and its items enabled.
void SetEditModeMenus(bool editMode);
// Brings the main window to the front, out of the task bar if need be, with the dialog it waits on.
void BringSkyForward();
// The main window as the owner of windows that stay above the sky; null when there is none.
QWidget* SkyOwner();
