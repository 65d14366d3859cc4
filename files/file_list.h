// The firework list FrmList, as the other windows use it.
#pragma once

#include <QString>
#include <QStringList>

QString ListEntryText(int n); // "07:" and the 20 characters of the name
void ListRefresh();           // rebuild the 100 entries and select entry 0
void ListReplaceEntry(int n, const QString& text);
void ShowList(); // open (load if needed) the list window
void CloseList();
bool IsListOpen();

// Plain names of the show files (*.tov, any letter case) in the working directory, sorted by name.
// Both file lists, the list window's and the show setup dialog's, show exactly these.
QStringList ShowFileNames();
