// Replacing a file whole or not at all: the show saves and the tools' outputs all go through here,
// so a full disk, a size limit, a kill or a power cut never leaves a file half-written.
#pragma once

#include "store/descriptor.h"
#include "store/file_result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// Where a write to a name really lands. A symbolic link is followed to its final target, which is
// the file replaced; the link itself stays.
struct ReplaceTarget {
    std::string path;      // the file to replace: the given name, or the final target of its link
    std::string dir;       // the target's folder, where the temporary file is made
    bool exists = false;   // false: a new file is made
    bool stream = false;   // a character device, a FIFO or an open descriptor: written in place
    int streamFd = -1;     // for "/dev/stdout", "/dev/fd/N" and the like: the descriptor itself
    mode_t mode = 0666;    // the new file's permissions: the old file's, or 0666 less the umask
    uid_t uid = uid_t(-1); // the old file's owner, kept when the system lets us
    gid_t gid = gid_t(-1);
    dev_t device = 0; // what is replaced or streamed into (when it exists), to compare with inputs
    ino_t inode = 0;
};

// The folder of `path`: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);
// The name of `path` in its folder: what follows the last slash.
std::string FileNameOf(const std::string& path);

// Works out the target of a write to `path` and refuses what must not be replaced: a folder, a
// dangling link, a read-only file (refused even for root, who could replace it), and anything
// that is not a regular file unless `allowStreams` lets character devices and FIFOs through.
FileResult FindReplaceTarget(const std::string& path, ReplaceTarget& target, bool allowStreams);

// An output being written. For a regular file the bytes go to a temporary file beside the target
// (an unnamed one where the file system allows, so a kill cannot leave it behind) and replace the
// target at ReplaceCommit; a stream is written straight into.
struct ReplaceWriter {
    ReplaceTarget target;
    UniqueFd fd;
    bool anonymous = false; // made with O_TMPFILE: has no name until it is committed
    std::string tmpPath;    // the named temporary file, when it has one
    // How far a commit came, so that a failure can name what failed: the bytes, the new name or
    // the folder's flush.
    bool onDisk = false; // the bytes are flushed to the disk
    bool named = false;  // the file has its final name
};

FileResult ReplaceBegin(const ReplaceTarget& target, ReplaceWriter& writer);
FileResult ReplaceWrite(ReplaceWriter& writer, const void* bytes, size_t size);
// The first step of every commit: the target's permissions given and the bytes flushed to the disk
// (then `onDisk`). The file has no name of its own yet.
FileResult ReplaceFlush(ReplaceWriter& writer);
// Flushes to the disk, renames over the target and flushes the folder, so that a save reported
// done survives a power cut. On failure the old file is left as it was.
FileResult ReplaceCommit(ReplaceWriter& writer);
// Drops a write that is not to be finished; the old file stays. Safe to call twice.
void ReplaceAbandon(ReplaceWriter& writer);

// The whole of `bytes` in one go: Begin, Write, Commit, and Abandon on any failure.
FileResult ReplaceFileWith(const ReplaceTarget& target, const void* bytes, size_t size);

// A target for a new file in `dir` with permissions `mode` exactly (no umask is applied: see
// CreationMode); ReplaceCommitUnderFreeName (free_name.h) decides its name. Set `path` to replace one file
// instead.
ReplaceTarget NewFileIn(const std::string& dir, mode_t mode);
// 0666 less the umask: what a new file gets.
mode_t CreationMode();

// Gives the unnamed file open at `fd` the name `path`, never over a file (sysError EEXIST: the name
// is taken).
FileResult LinkUnnamedFile(int fd, const std::string& path);
// Flushes a folder's entries to the disk. What cannot be done by anybody is no failure: a file
// system that cannot flush a folder (EINVAL, ENOTSUP, EROFS), and a folder that may be written but
// not opened for reading (write and search permission only), which no program can flush. A folder
// that is gone, and a flush that fails (EIO), are failures.
FileResult FlushFolder(const std::string& dir);

// A file size limit (ulimit -f) would kill the process at the first write past it; ignored, that
// write fails with EFBIG and is reported like any other. Every save does this; programs call it at
// start too, so that no library of theirs is killed while writing its own files.
void IgnoreFileSizeLimitSignal();
