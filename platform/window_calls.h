// What a window may ask of the windows above it: one table of functions that the main window
// fills when it is made, as the ticks reach the sky window through theirs. Nothing here includes
// a window: the windows call these names, and each goes through the table.
#pragma once

#include "core/editor_rows.h" // HelpTopic

class QRect;
class QSize;
class QString;
class QWidget;

struct WindowCalls {
    // ---- The main window Form1 and its sky ----
    QWidget* (*skyOwner)();                        // the owner of windows that stay above the sky
    void (*setSkyShowTitle)(const QString& title); // Label1 on the sky
    void (*setEditModeMenus)(bool editMode);
    void (*bringSkyForward)();
    void (*stepSkyAside)(const QRect& editor, const QSize& list);
    void (*stepSkyBack)();
    void (*dockWindow)(QWidget* window, bool right);
    // ---- The editor FrmCmd and the help window FrmLb ----
    void (*fillEditor)();
    void (*showEditorControl)(int control);
    void (*showHelpTopic)(HelpTopic topic);
};

// The table the names below go through; null: none. A null table or member does what that
// window does while it is not there, so each window also runs alone, as in its tests.
void SetWindowCalls(const WindowCalls* calls);

// ---- The night sky, for the other windows ----
void ClearSky();                            // Pm to black
void DisableTimer1();                       // stop the burst timer before a relaunch
void SetSkyShowTitle(const QString& title); // Label1 on the sky
// Edit mode on: "エディットモード(リピート再生)" checked, "各種ウィンドウ" and its items enabled.
void SetEditModeMenus(bool editMode);
// Brings the main window to the front, out of the task bar if need be, with the dialog it waits on.
void BringSkyForward();
// The main window as the owner of windows that stay above the sky; null when there is none.
QWidget* SkyOwner();
// Edit mode: where the screen has room, the sky steps out from under the editor's place (outer,
// in pixels) to the right of it, with room for the list (its size inside its frame) beside it; StepSkyBack
// puts it back where it was when edit mode ends, unless the user has moved it meanwhile.
void StepSkyAside(const QRect& editor, const QSize& list);
void StepSkyBack();
// Where the windows are docked (WindowsDocked), `window` (the editor on the left, the list on the
// right) becomes a part of the sky's window at that side; false where it stays a window of its own.
bool DockWindow(QWidget* window, bool right);

// ---- The editor, for the windows below it ----
void FillEditor(); // every control from Fireworks[CurrentNo]; may run while the window is closed
// Slides the open editor's column, as little as it takes, so that `control` (a bar's index, or a
// control of the undo history's numbering) is in view.
void ShowEditorControl(int control);
void ShowHelpTopic(HelpTopic topic); // opens the help window on the topic
