// Open descriptors that close themselves, and reading and writing through them.
#include "store/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Wraps POSIX descriptor calls so that failures come back as FileResult values, and compares a
// file with bytes in memory or with an open descriptor. Both comparisons run through SameAs, which
// settles kind and size first and then reads chunk by chunk with ReadAt. ReadAt and WriteAll carry
// on after interrupted calls and partial transfers.
int (*SyncToDisk)(int fd) = ::fsync;

namespace {

// The bytes of `path` against `size` bytes that `mine` puts into a buffer chunk by chunk.
template <typename Mine> bool SameAs(const std::string& path, size_t size, Mine mine) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != off_t(size)) return false;
    // Should a FIFO take the path's place after the stat, O_NONBLOCK keeps the open from waiting
    // for a writer.
    UniqueFd other(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!other.open()) return false;
    std::vector<uint8_t> b(CopyChunkBytes);
    for (size_t at = 0; at < size; at += CopyChunkBytes) {
        // The last chunk may be shorter: with chunks of 4 bytes and a size of 10, want is 4, 4,
        // then 2. Size 0 skips the loop, so two empty files match.
        const size_t want = std::min(CopyChunkBytes, size - at);
        size_t got = 0;
        const uint8_t* a = mine(at, want);
        if (!a || !ReadAt(other.fd, b.data(), want, off_t(at), got).ok() || got != want ||
            std::memcmp(a, b.data(), want) != 0)
            return false;
    }
    return true;
}

} // namespace

void UniqueFd::Reset(int owned) {
    if (fd >= 0) ::close(fd);
    fd = owned;
}

FileResult UniqueFd::Close() {
    if (fd < 0) return {};
    // The member is cleared before the result is known, so a failed close is not repeated on a
    // number that may already belong to another file.
    const int rc = ::close(std::exchange(fd, -1));
    if (rc == 0 || errno == EINTR) return {};
    return FileFailure(FileErrorFromErrno(errno, true), errno);
}

FileResult ReadAt(int fd, uint8_t* buf, size_t n, off_t at, size_t& got) {
    got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, buf + got, n - got, at + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0)
            return FileFailure(errno == EISDIR ? FileError::IsDirectory : FileError::NotReadable, errno);
        // End of file is a success with got below n: 8 bytes asked at offset 4 of a 10-byte file
        // give got 6.
        if (r == 0) break;
        got += size_t(r);
    }
    return {};
}

FileResult WriteAll(int fd, const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileFailure(FileErrorFromErrno(errno, true), errno);
        // Without this, a write that takes nothing would loop forever.
        if (n == 0) return FileFailure(FileError::Other, EIO);
        p += n;
        size -= size_t(n);
    }
    return {};
}

FileResult FolderNames(const std::string& dir, std::vector<std::string>& names) {
    names.clear();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return FileFailure(FileErrorFromErrno(errno, false), errno);
    // readdir leaves errno alone at the folder's end, so an older value would pass for a failure.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int e = errno; // readdir's end and its failure differ only here
    ::closedir(d);
    if (e != 0) return FileFailure(FileError::NotReadable, e);
    return {};
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult MakeFolder(const std::string& dir) {
    // EEXIST also covers a plain file of that name; the stat below tells them apart.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
        return FileFailure(FileErrorFromErrno(errno, true), errno);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return FileFailure(FileErrorFromErrno(errno, true), errno);
    return S_ISDIR(st.st_mode) ? FileResult{} : FileFailure(FileErrorFromErrno(ENOTDIR, true), ENOTDIR);
}

bool HoldsSameBytes(const std::string& path, const uint8_t* bytes, size_t size) {
    return SameAs(path, size, [bytes](size_t at, size_t) { return bytes + at; });
}

bool HoldsSameFile(const std::string& path, int fd) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) return false;
    std::vector<uint8_t> a(CopyChunkBytes);
    return SameAs(path, size_t(mine.st_size), [&](size_t at, size_t want) -> const uint8_t* {
        size_t got = 0;
        // Null tells SameAs that the read failed or fell short, which counts as different.
        return ReadAt(fd, a.data(), want, off_t(at), got).ok() && got == want ? a.data() : nullptr;
    });
}
