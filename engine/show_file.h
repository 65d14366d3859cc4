// Reading and writing show files (*.tov): a 142-byte header and 100 records of 130 bytes.
#pragma once

#include "engine/firework.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// The standard show: the program plays it at start and the show folder always holds it.
inline constexpr char StandardShowFile[] = "Zandrel.tov";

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
// Reads up to `n` bytes at `at`, again when interrupted; fewer only at the end of the file. -1 on an
// error, with errno set.
ssize_t ReadAt(int fd, uint8_t* buf, size_t n, off_t at);

// A short Japanese reason (UTF-8) for a message box, e.g. "ファイルが見つかりません".
std::string FileErrorText(FileError error);

// Fills ShowHeader and Fireworks from the file. On any failure both stay exactly as they were.
FileResult ReadShowFile(const std::string& path);
// Sets ShowHeader.LastNo, then writes the show to a temporary file beside `path` and renames it
// over `path`, so a failed save never damages the file that was there. A link is saved through
// (its final target is replaced, the link stays); a read-only file, a dangling link and anything
// but a regular file are refused with nothing written.
FileResult WriteShowFile(const std::string& path);
// Reads only the header into PreviewHeader.
FileResult ReadShowHeader(const std::string& path);

// The highest number whose name does not begin with "未定", 0 when all do.
int16_t ComputeLastNo(const FireworkData* fireworks);

// Byte layout, for the file operations and the tools.
void EncodeRecord(const FireworkData& f, uint8_t* out); // RecordBytes
void DecodeRecord(const uint8_t* in, FireworkData& f);
void EncodeHeader(const ShowHeaderData& h, uint8_t* out); // HeaderBytes
void DecodeHeader(const uint8_t* in, ShowHeaderData& h);
void EncodeShow(const ShowHeaderData& h, const FireworkData* fireworks, uint8_t* out); // ShowFileBytes
void DecodeShow(const uint8_t* in, ShowHeaderData& h, FireworkData* fireworks);
