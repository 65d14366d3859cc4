// Whole-or-nothing replacement of files, for the show saves and the tools' outputs.
#include "store/file_replace.h"
#include "store/temporary_files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "/dev/stdout", "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N": the descriptor N, or -1. Written
// into as it is, the output goes where the descriptor goes, as a shell redirection sends it.
int DescriptorName(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const size_t n = std::strlen(prefix);
        if (path.size() <= n || path.compare(0, n, prefix) != 0) continue;
        char* end = nullptr;
        const long fd = std::strtol(path.c_str() + n, &end, 10);
        if (*end == '\0' && fd >= 0 && fd <= INT_MAX) return int(fd);
    }
    return -1;
}

constexpr int MostTemporaryNames = 100; // fresh random names tried before a write gives up

// Makes something under a fresh temporary name in `dir`: `make` returns its result for a path, and
// a name taken meanwhile (EEXIST) is followed by another. `made` receives the name that was used.
template <typename Make>
FileResult AtFreshTemporaryName(const std::string& dir, Make make, std::string& made) {
    for (int attempt = 0; attempt < MostTemporaryNames; ++attempt) {
        const std::string name = OwnTemporaryPath(dir);
        const FileResult r = make(name);
        if (r.ok()) made = name;
        if (r.sysError != EEXIST) return r;
    }
    return FileFailure(FileError::Other, EEXIST);
}

// Gives the unnamed temporary file a (short) name beside the target.
FileResult NameAnonymous(ReplaceWriter& w) {
    return AtFreshTemporaryName(
        w.target.dir, [&](const std::string& name) { return LinkUnnamedFile(w.fd, name); }, w.tmpPath);
}

} // namespace

FileResult LinkUnnamedFile(int fd, const std::string& path) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    int rc = ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == ENOENT) // no /proc: the descriptor itself (needs privilege)
        rc = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
    if (rc == 0) return {};
    return FileFailure(FileErrorFromErrno(errno, true), errno);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileResult FindReplaceTarget(const std::string& path, ReplaceTarget& target, bool allowStreams) {
    target = ReplaceTarget{};
    if (path.empty()) return FileFailure(FileError::Missing, ENOENT);

    if (const int fd = allowStreams ? DescriptorName(path) : -1; fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return FileFailure(FileError::NotWritable, errno);
        target.path = path;
        target.stream = true;
        target.streamFd = fd;
        target.exists = true;
        target.device = st.st_dev;
        target.inode = st.st_ino;
        return {};
    }

    struct stat st {};
    target.path = path;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return FileFailure(FileErrorFromErrno(errno, true), errno);
    } else {
        if (S_ISLNK(st.st_mode)) {
            char* real = ::realpath(path.c_str(), nullptr);
            if (!real) {
                const int e = errno;
                if (e == ENOENT) return FileFailure(FileError::DanglingLink);
                return FileFailure(FileErrorFromErrno(e, true), e);
            }
            target.path = real;
            std::free(real);
            if (::stat(target.path.c_str(), &st) != 0)
                return FileFailure(FileErrorFromErrno(errno, true), errno);
        }
        target.exists = true;
    }
    target.dir = FolderOf(target.path);

    if (!target.exists) {
        target.mode = CreationMode();
        return {};
    }
    target.device = st.st_dev;
    target.inode = st.st_ino;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        if (!allowStreams) return FileFailure(FileKindError(st.st_mode));
        target.stream = true;
        return {};
    }
    if (!S_ISREG(st.st_mode)) return FileFailure(FileKindError(st.st_mode));
    // Root may write any file, so the mode is read here: a file nobody may write is never replaced.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return FileFailure(FileError::ReadOnly);
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        const int e = errno;
        return FileFailure(e == EACCES || e == EPERM ? FileError::ReadOnly : FileErrorFromErrno(e, true), e);
    }
    target.mode = st.st_mode & 07777;
    target.uid = st.st_uid;
    target.gid = st.st_gid;
    return {};
}

FileResult ReplaceBegin(const ReplaceTarget& target, ReplaceWriter& writer) {
    IgnoreFileSizeLimitSignal();
    ReplaceAbandon(writer);
    writer = ReplaceWriter{};
    writer.target = target;

    if (target.stream) {
        if (target.streamFd >= 0) {
            writer.fd.Reset(::fcntl(target.streamFd, F_DUPFD_CLOEXEC, 3));
        } else {
            // A FIFO waits here for its reader, as any program writing into one does.
            writer.fd.Reset(::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        }
        if (!writer.fd.open()) return FileFailure(FileErrorFromErrno(errno, true), errno);
        return {};
    }

    // An unnamed file gets its name through /proc (or, for root, through the descriptor itself);
    // without either it could never be committed, so a named one is made from the start.
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
    // Readable too, so that a commit under a free name can compare it with a file there.
    writer.fd.Reset(canName ? ::open(target.dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1);
    if (!canName) errno = EOPNOTSUPP;
    if (writer.fd.open()) {
        writer.anonymous = true;
        return {};
    }
    // EISDIR, EOPNOTSUPP or EINVAL: this file system (or kernel) has no unnamed files.
    if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
        return FileFailure(FileErrorFromErrno(errno, true), errno);
    return AtFreshTemporaryName(
        target.dir,
        [&](const std::string& name) {
            writer.fd.Reset(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            return writer.fd.open() ? FileResult{} : FileFailure(FileErrorFromErrno(errno, true), errno);
        },
        writer.tmpPath);
}

FileResult ReplaceWrite(ReplaceWriter& writer, const void* bytes, size_t size) {
    if (!writer.fd.open()) return FileFailure(FileError::Other, EBADF);
    return WriteAll(writer.fd, bytes, size);
}

FileResult ReplaceFlush(ReplaceWriter& writer) {
    if (::fchmod(writer.fd, writer.target.mode) != 0)
        return FileFailure(FileErrorFromErrno(errno, true), errno);
    if (SyncToDisk(writer.fd) != 0) return FileFailure(FileErrorFromErrno(errno, true), errno);
    writer.onDisk = true;
    return {};
}

FileResult ReplaceCommit(ReplaceWriter& writer) {
    if (!writer.fd.open()) return FileFailure(FileError::Other, EBADF);
    if (writer.target.stream) return writer.fd.Close();
    const ReplaceTarget& t = writer.target;
    // The replaced file keeps its owner (when we may set it) and its permissions.
    if (t.exists && ::fchown(writer.fd, t.uid, t.gid) != 0) {
        // Not permitted for an ordinary user; the file becomes theirs, as any editor's save does.
    }
    FileResult r = ReplaceFlush(writer);
    if (r.ok() && writer.anonymous) r = NameAnonymous(writer);
    if (r.ok()) r = writer.fd.Close();
    if (r.ok() && ::rename(writer.tmpPath.c_str(), t.path.c_str()) != 0)
        r = FileFailure(FileErrorFromErrno(errno, true), errno);
    if (!r.ok()) {
        ReplaceAbandon(writer);
        return r;
    }
    writer.tmpPath.clear();
    writer.named = true;
    return FlushFolder(t.dir);
}

void ReplaceAbandon(ReplaceWriter& writer) {
    writer.fd.Reset();
    if (!writer.tmpPath.empty()) ::unlink(writer.tmpPath.c_str());
    writer.tmpPath.clear();
}

FileResult ReplaceFileWith(const ReplaceTarget& target, const void* bytes, size_t size) {
    ReplaceWriter writer;
    FileResult r = ReplaceBegin(target, writer);
    if (r.ok()) r = ReplaceWrite(writer, bytes, size);
    if (r.ok()) return ReplaceCommit(writer);
    ReplaceAbandon(writer);
    return r;
}

mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

ReplaceTarget NewFileIn(const std::string& dir, mode_t mode) {
    ReplaceTarget target;
    target.dir = dir;
    target.mode = mode;
    return target;
}

// A folder's entry is only durable once the folder itself is flushed.
FileResult FlushFolder(const std::string& dir) {
    UniqueFd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.open()) {
        const int e = errno;
        if (e == EACCES || e == EPERM) return {}; // see the contract: nobody can flush it
        return FileFailure(FileErrorFromErrno(e, true), e);
    }
    if (SyncToDisk(folder) == 0) return {};
    const int e = errno;
    if (e != EINVAL && e != ENOTSUP && e != EROFS) return FileFailure(FileErrorFromErrno(e, true), e);
    return {};
}

void IgnoreFileSizeLimitSignal() {
    static const bool done = [] {
        struct sigaction now {};
        if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}
