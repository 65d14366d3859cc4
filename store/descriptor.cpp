// Reading and writing through an open descriptor.
#include "store/descriptor.h"

#include <cerrno>
#include <unistd.h>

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
