// Placeholder for the list window until it lands.
#include "file_list.h"

QString ListEntryText(int) { return QString(); }
void ListRefresh() {}
void ListReplaceEntry(int, const QString&) {}
void ShowList() {}
void CloseList() {}
bool IsListOpen() { return false; }
