// The firework list FrmList, as the other windows use it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QListWidget;
class QListWidgetItem;

QString ListEntryText(int n); // "07:" and the 20 characters of the name
void ListRefresh();           // rebuild the 100 entries and select entry 0
void ListReplaceEntry(int n, const QString& text);
void ListSelectEntry(int n); // selects entry n and nothing more: no fill, no relaunch
void ShowList();             // open (load if needed) the list window
void CloseList();
// What opening the list window and closing it again at once does, without the window: its refresh
// selects entry 0 (CurrentNo 0, the editor filled, a relaunch). The program's start, which shows
// the list only for this, makes the window at its first real opening instead.
void OpenAndCloseListUnseen();
bool IsListOpen();
constexpr int ListClientWidth = 213, ListClientHeight = 455; // the list window's fixed size inside

// Plain names of the show files (*.tov, any letter case) in the working directory, sorted by name
// as shown. Both file lists, the list window's and the show setup dialog's, show exactly these.
QStringList ShowFileNames();

// How a file name, as the disk holds its bytes, is shown: the store's ShownName, for the windows.
QString ShownFileName(const std::string& bytes);

// Fills a file list with the show files; each entry keeps the name's bytes, so a name that is not
// UTF-8 is still loaded and saved under the name it has on the disk. Names too wide for the list
// lose their middle, where restored names alike ("Aki-unsaved-20270101-…") differ least; the whole
// name is each entry's tooltip and accessible name.
void FillShowFileList(QListWidget* list);
// Keeps a file list filled as files appear in the working directory or go from it (a restore, an
// import, a copy by hand) while its window is open. The selected file stays selected while it is
// there; when it went (or the list was empty), the first file is selected, if any, and
// `selectionMoved` runs.
void FollowShowFolder(QListWidget* list, std::function<void()> selectionMoved);
// The entry a file list selects when it opens: the show opened from outside while it is the show
// in memory (OpenedShow), else the first; -1 for an empty list.
int FirstShowFileRow(const QListWidget* list);
// The bytes of the file name an entry of such a list stands for.
std::string ShowFileOnDisk(const QListWidgetItem* item);
// What a command on the chosen file says when no file of such a list is selected.
QString NoShowFileSelected();
