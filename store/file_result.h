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

// A short reason (UTF-8) for a message box, e.g. "ファイルが見つかりません", through Translated.
std::string FileErrorText(FileError error);

// The parts without a window system word their messages in Japanese. A window system puts them into
// the interface's language with this hook: the context and the Japanese text in, the text to show
// out (UTF-8, valid for the rest of the run). Unset, texts stay as written.
extern const char* (*TranslateText)(const char* context, const char* text);
// `text` through TranslateText; the translation tools find the texts by this name.
const char* Translated(const char* context, const char* text);
