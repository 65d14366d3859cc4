// Open descriptors that close themselves, and reading and writing through them.
#include "store/descriptor.h"

#include <cerrno>
#include <dirent.h>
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
