// Reading and writing through an open descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// Reads up to `n` bytes at `at`, again when interrupted; fewer only at the end of the file. -1 on an
// error, with errno set.
ssize_t ReadAt(int fd, uint8_t* buf, size_t n, off_t at);
