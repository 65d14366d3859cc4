// Open descriptors that close themselves, and reading and writing through them.
#include "store/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void UniqueFd::Reset(int owned) {
    if (fd >= 0) ::close(fd);
    fd = owned;
}

int UniqueFd::Close() {
    if (fd < 0) return 0;
    const int rc = ::close(std::exchange(fd, -1));
    return rc == 0 || errno == EINTR ? 0 : errno;
}

ssize_t ReadAt(int fd, uint8_t* buf, size_t n, off_t at) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, buf + got, n - got, at + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += size_t(r);
    }
    return ssize_t(got);
}

int WriteAll(int fd, const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        p += n;
        size -= size_t(n);
    }
    return 0;
}

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool HoldsSameBytes(const std::string& path, int fd, const uint8_t* bytes, size_t size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (fd >= 0) {
        struct stat mine {};
        if (::fstat(fd, &mine) != 0) return false;
        size = size_t(mine.st_size);
    }
    if (st.st_size != off_t(size)) return false;
    UniqueFd other(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!other.open()) return false;
    constexpr size_t Chunk = CopyChunkBytes;
    std::vector<uint8_t> a(fd >= 0 ? Chunk : 0), b(Chunk);
    for (size_t at = 0; at < size; at += Chunk) {
        const size_t want = std::min(Chunk, size - at);
        if (fd >= 0 && ReadAt(fd, a.data(), want, off_t(at)) != ssize_t(want)) return false;
        const uint8_t* mine = bytes ? bytes + at : a.data();
        if (ReadAt(other.fd, b.data(), want, off_t(at)) != ssize_t(want) ||
            std::memcmp(mine, b.data(), want) != 0)
            return false;
    }
    return true;
}
