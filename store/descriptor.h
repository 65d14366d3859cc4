// Open descriptors that close themselves, and reading and writing through them.
#pragma once

#include "store/file_result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Every flush of a file or folder to the disk goes through here: fsync, unless a test puts in one
// that fails as a failing disk does.
extern int (*SyncToDisk)(int fd);

// Owns one descriptor and closes it when it goes. Close() is for files that were written: there a
// failed close can mean lost bytes, so its result is the caller's to check.
struct UniqueFd {
    int fd = -1;

    UniqueFd() = default;
    explicit UniqueFd(int owned) : fd(owned) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        Reset(std::exchange(other.fd, -1));
        return *this;
    }
    ~UniqueFd() { Reset(); }

    bool open() const { return fd >= 0; }
    operator int() const { return fd; } // for the system calls that take it
    // Closes the one held (ignoring how the close went) and holds `owned` instead.
    void Reset(int owned = -1);
    // Closes now, as the end of a write (an interrupted close has still closed).
    FileResult Close();
};

// Reads up to `n` bytes at `at`, again when interrupted; `got` says how many came, fewer only at the
// end of the file.
FileResult ReadAt(int fd, uint8_t* buf, size_t n, off_t at, size_t& got);
// Writes all `size` bytes, again when interrupted.
FileResult WriteAll(int fd, const void* bytes, size_t size);

// The piece in which files are copied and compared.
inline constexpr size_t CopyChunkBytes = 65536;

// True when `path` is a folder (or a link to one).
bool IsFolder(const std::string& path);
// Makes the folder `dir` (its parent must exist): success when it is a folder afterwards, made now
// or before (sysError ENOTDIR when something else has the name).
FileResult MakeFolder(const std::string& dir);

// The names in a folder, "." and ".." left out.
FileResult FolderNames(const std::string& dir, std::vector<std::string>& names);

// Whether the regular file `path` holds exactly `size` bytes at `bytes`, or exactly the bytes of the
// open file `fd` (from its start). Comparisons, not operations: a file that cannot be read whole
// is not the same, so nothing is ever taken for a copy it may not be.
bool HoldsSameBytes(const std::string& path, const uint8_t* bytes, size_t size);
bool HoldsSameFile(const std::string& path, int fd);
