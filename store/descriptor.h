// Open descriptors that close themselves, and reading and writing through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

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
    // Closes now: 0, or the errno of a failed close (an interrupted close has still closed).
    int Close();
};

// Reads up to `n` bytes at `at`, again when interrupted; fewer only at the end of the file. -1 on an
// error, with errno set.
ssize_t ReadAt(int fd, uint8_t* buf, size_t n, off_t at);
// Writes all `size` bytes, again when interrupted: 0, or the errno of the failed write.
int WriteAll(int fd, const void* bytes, size_t size);

// The piece in which files are copied and compared.
inline constexpr size_t CopyChunkBytes = 65536;

// True when `path` is a folder (or a link to one).
bool IsFolder(const std::string& path);
// Makes the folder `dir` (its parent must exist): 0 when it is a folder afterwards, made now or
// before, else the errno (ENOTDIR when something else has the name).
int MakeFolder(const std::string& dir);

// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& dir);

// True when the regular file `path` holds exactly the bytes of the open file `fd` (from its start),
// or, when `fd` is -1, the `size` bytes at `bytes`.
bool HoldsSameBytes(const std::string& path, int fd, const uint8_t* bytes, size_t size);
