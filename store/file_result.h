// What a file operation of the store reports: success, or the kind of failure and the system's
// own words for it. Every errno becomes a kind here and nowhere else.
#pragma once

#include <string>
#include <sys/types.h>

enum class FileError {
    None,
    Missing,      // no such file
    IsDirectory,  // the name is a folder
    NotReadable,  // no permission or a read error
    TooShort,     // fewer bytes than the format needs
    NotWritable,  // no permission to create or replace the file
    DiskFull,     // the disk or quota is full
    ReadOnly,     // the file itself may not be written (its mode says so); nothing was written
    DanglingLink, // a symbolic link whose target does not exist
    TooLarge,     // past the file size limit of the process (ulimit -f)
    NamedPipe,    // a FIFO, not a file
    Device,       // a device node, not a file
    NotRegular,   // a socket or another kind of special file
    Other,        // any other system error
};

struct FileResult {
    FileError error = FileError::None;
    std::string detail; // the system's own words, for the curious; may be empty
    int sysError = 0;   // errno of the failed call, when one failed
    bool ok() const { return error == FileError::None; }
};

// The error for a failed system call (`e` is errno), as reading or as writing.
FileError FileErrorFromErrno(int e, bool writing);
// A failed result whose detail is the system's text for `e` (none when 0), which it keeps.
FileResult FileFailure(FileError error, int e = 0);
// The error for a name that is not a regular file, by its kind (`mode` from stat).
FileError FileKindError(mode_t mode);

// A short Japanese reason (UTF-8) for a message box, e.g. "ファイルが見つかりません".
std::string FileErrorText(FileError error);
