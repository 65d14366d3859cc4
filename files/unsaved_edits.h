// Unsaved edits: what the user changed in the show since it was last read or written goes to the
// show folder's .versions/unsaved before it is discarded, and to this session's own snapshot there
// while editing goes on.
#pragma once

class QString;

// The user changed the show in memory (editor, list commands, show data dialog).
void ShowEdited();
// The show in memory is about to be replaced or dropped. Keeps it when the user changed it; when it
// cannot be kept, asks under `title` whether to go on anyway. False: the caller must stop.
bool KeepUnsavedEdits(const QString& title);
// The show in memory was just written to a file: nothing of it is unsaved any more.
void ShowSaved();
// At start-up, before the folder is held: the unsaved edits a session that did not end normally
// left in current.tov become a show file of their own, and once the window is up a message box
// tells what was brought back, under which name and how to open it (or why it could not be); the
// names the launcher brought back before come in RestoredNamesVariable, one a line.
void RecoverLastSession();
// At start-up: marks the show folder as in use, so a start beside this one leaves its edits alone.
void HoldShowFolderForSession();
// The edits kept so far are written to this session's snapshot now (what the 30-second timer does).
void WriteUnsavedEditsNow();
