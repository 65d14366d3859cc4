// The undo history of the show in memory: every change the user makes to the show is one step,
// which Ctrl+Z takes back and Ctrl+Shift+Z or Ctrl+Y makes again, in the editor, the list window
// and the show data dialog. Reading a show from a file starts a new history; writing one marks the
// step the file holds, and the unsaved-edits mark follows whether the show is back at that step.
#pragma once

#include "engine/firework.h"
#include <memory>

class QUndoStack;
class QWidget;

// Which control of the editor made a change: the bars by their index 0 to 29, then these.
constexpr int NameBoxControl = 30;
constexpr int OptionGroupControl = 31; // Option1 to Option4 are 31 to 34
constexpr int WholeRecordControl = -1; // a record copied in whole; never merged with another step

// The editor, the list or the dialog has just changed Fireworks[no], which held `before`; the change
// relaunched the firework or not. Changes of one control in one press, held key or run of typing
// make one step. Nothing is recorded while a step is being undone or redone.
void RecordFireworkEdit(int no, const FireworkData& before, int control, bool relaunched);
// The step just recorded takes no further change: the next one is a step of its own even in the same
// press (a value typed into a box, committed by the click on its bar that then moves the bar).
void EndEditStep();

// The show data dialog has just changed a text of ShowHeader, which was `before`. The changes made
// in one opening of the dialog (`opening`, from NewDialogOpening) are one step.
void RecordHeaderEdit(const ShowHeaderData& before, int opening);
int NewDialogOpening();

// The whole show, for a command that replaces it (初期化): taken before, recorded after.
struct ShowState {
    ShowHeaderData header;
    FireworkData fireworks[FireworkCount];
    int16_t current;
};
std::unique_ptr<ShowState> TakeShowState();
void RecordShowReplaced(std::unique_ptr<ShowState> before);

void StartNewHistory();  // the show in memory was read from a file
void MarkHistorySaved(); // the show in memory was written to a file
void UndoShowEdit();
void RedoShowEdit();
QUndoStack* ShowHistory();

// Where an undo or redo shows the show it brings back, besides the editor: the list window and the
// show data dialog, which record their own changes here. The main window sets it when it is made;
// a null member shows nothing there.
struct HistoryViews {
    void (*selectEntry)(int no);  // the list's entry `no` selected, nothing more: no fill, no relaunch
    void (*entryChanged)(int no); // the list's entry `no` from Fireworks[no]
    void (*headerChanged)();      // the dialog's boxes and the list's title from ShowHeader
};
void SetHistoryViews(const HistoryViews* views); // null: none

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in `window` and its text boxes, which otherwise keep an undo of
// their own.
void AddUndoKeys(QWidget* window);
