// New files that never replace one: the first free name of a rule, stem + ext, stem-2 + ext ...
#pragma once

#include "store/file_replace.h"

#include <string>

struct FreeName {
    std::string stem, ext;
    int mostNames = 9999;       // names tried; past them the write fails with EEXIST
    bool ignoreCase = false;    // a name that differs only in letter case (A-Z) counts as taken
    bool sameBytesDone = false; // a taken name holding the very bytes written ends the write
};
// The n-th name of the rule, from 1.
std::string FreeNameCandidate(const FreeName& rule, int n);

// Flushes the new file to the disk, links it under the first free name of `rule` in the target's
// folder (never over a file, even one made meanwhile) and flushes the folder. `name` receives the
// name used; `sameBytes` says the write ended at a file that already held its bytes (under `name`),
// and then no file was made. On failure `name` is the name that could not be used, if any.
FileResult ReplaceCommitUnderFreeName(ReplaceWriter& writer, const FreeName& rule, std::string& name,
                                      bool& sameBytes);
// Moves the file `from` into `dir` under the first free name of `rule`, never over a file
// (sameBytesDone plays no part: a move compares no bytes), and flushes the folder. `name` receives
// the new name and stays empty when the file was not moved.
FileResult MoveUnderFreeName(const std::string& from, const std::string& dir, const FreeName& rule,
                             std::string& name);
