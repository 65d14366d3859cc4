// The per-user show folder the program runs in: where it lies, making it, and keeping the
// installation's standard files in it up to date without touching a user's own show.
#pragma once

#include "store/file_result.h"

#include <string>
#include <vector>

// $XDG_DATA_HOME/velmora, or $HOME/.local/share/velmora when XDG_DATA_HOME is unset, empty or
// relative (the XDG base directory rules ignore it then). Empty when neither names an absolute
// folder. Either may be null.
std::string ShowFolderFor(const char* xdgDataHome, const char* home);

// Makes the folder and the parents it lacks, as mkdir -p does; fails when there is no folder after.
FileResult MakeShowFolder(const std::string& folder);

enum class RefreshOutcome {
    AlreadyFresh,      // the show folder's copy holds the very bytes
    Copied,            // a fresh copy replaced what was there, or was made
    UsersShow,         // a show file other than the standard show that exists: the user's from then on
    FolderNotWritable, // no file can be made in the show folder; what was there is kept
    NotRefreshed,      // the copy failed; what was there is kept
};

struct StandardFileRefresh {
    std::string name; // the file's name, the same in both folders
    RefreshOutcome outcome = RefreshOutcome::AlreadyFresh;
    bool replacesOddFile = false; // what stood there was neither a regular file nor a folder
    FileResult why;               // the system's reason of a failure
};

// Brings the show folder's copy of every standard file of `shareDir` (its regular files, hidden
// ones left out) up to date. The standard show is always refreshed, another show file only while the
// show folder has none of that name. Each copy replaces the old one whole or not at all, with
// permissions 0644, and a pipe where a file belongs is replaced without being opened. Copies left
// half-made by earlier launchers (".NAME.XXXXXX") that hold nothing but the start of a standard
// file's bytes are removed: they lose nothing.
std::vector<StandardFileRefresh> RefreshStandardFiles(const std::string& shareDir,
                                                      const std::string& showFolder);
