// Copying a show from anywhere into the show folder, so that the program's file lists offer it:
// what `velmora SHOW.tov` does before the program starts.
#pragma once

#include "store/file_result.h"

#include <string>

// The name a show file is first offered under: its own, with ".tov" added when it has no such
// extension (the extension's letter case is kept), and "show" put before a name the file lists
// would hide ("" or ".x"). `stem` + `ext` is that name.
void ImportedName(const std::string& fileName, std::string& stem, std::string& ext);

enum class ImportOutcome {
    Copied,            // a new file `name`
    AlreadyThere,      // the show given is the show folder's own file (by device and inode)
    SameBytes,         // the show folder's file `name` holds these very bytes: nothing copied
    FolderNotWritable, // no file can be made in the show folder
    NotCopied,         // the show could not be read whole, or its copy not written
    NoFreeName,        // every name up to NAME-999.tov is taken
};

struct ShowImport {
    ImportOutcome outcome = ImportOutcome::NotCopied;
    std::string name;  // the show folder's file the show is now in
    std::string first; // the first name offered (ImportedName), taken when `name` differs
    FileResult why;    // the system's reason of a failure
};

// Copies the show file `source` into `showFolder`: under the first free name of ImportedName,
// NAME-2.tov, NAME-3.tov ... (names compared without letter case, as the file lists compare them),
// never over a file, readable by everyone. A name already holding the same bytes ends the copy.
// The copy is whole or not there: it must be one show file's bytes.
ShowImport ImportShow(const std::string& showFolder, const std::string& source);
