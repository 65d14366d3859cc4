// Temporary files of the whole-file writer: one name scheme, and one sweeper that removes only
// what it can prove a writer of this program left behind.
#pragma once

#include <string>
#include <sys/types.h>

// A temporary file this old belongs to no write in progress: a save takes seconds.
constexpr int StaleTemporarySeconds = 3600;

// ".velmora-PID-BOOT-RANDOM.tmp": the writing process, the first eight hex digits of the boot it
// ran in (from the kernel's boot id) and six random ones. Short whatever the target's name, so a
// target of 255 bytes can still be saved.
std::string OwnTemporaryName(pid_t writer);
// A fresh name of that scheme for this process, in `dir`.
std::string OwnTemporaryPath(const std::string& dir);
// True for names of that scheme; `writer` and `boot` receive their parts.
bool IsOwnTemporaryName(const std::string& name, pid_t* writer = nullptr, std::string* boot = nullptr);

// Removes the temporary files in `dir` that a writer of this program left when it was killed or
// the power went (only on file systems without unnamed files: elsewhere a kill leaves nothing).
// A file goes only when its name is of the scheme, it is a regular file of this user, it is older
// than StaleTemporarySeconds, and its writer is gone: another boot wrote it, or no process has that
// number now. Every other file stays, whatever its name. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& dir);
