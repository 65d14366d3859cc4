// Whole-or-nothing replacement of files, for the show saves and the tools' outputs.
#include "engine/file_replace.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* TempPrefix = ".velmora-";
constexpr const char* TempSuffix = ".tmp";
constexpr int TempRandomDigits = 6;

// ".velmora-1234-a3f9c0.tmp": 1 + 8 + up to 10 + 1 + 6 + 4 bytes, far below any name limit.
std::string TempName(const std::string& dir) {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    uint64_t mix =
        uint64_t(now) * 0x9E3779B97F4A7C15ull + (++counter) * 0xBF58476D1CE4E5B9ull + uint64_t(::getpid());
    mix ^= mix >> 29;
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld-%06llx%s", TempPrefix, long(::getpid()),
                  (unsigned long long)(mix & 0xFFFFFF), TempSuffix);
    return dir + "/" + name;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

FileError KindError(mode_t mode) {
    if (S_ISFIFO(mode)) return FileError::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileError::Device;
    if (S_ISDIR(mode)) return FileError::IsDirectory;
    return FileError::NotRegular;
}

FileResult WriteAll(int fd, const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileFailure(FileErrorFromErrno(errno, true), errno);
        }
        if (n == 0) return FileFailure(FileError::Other, EIO);
        p += n;
        size -= size_t(n);
    }
    return {};
}

// Gives the unnamed temporary file a (short) name beside the target.
FileResult NameAnonymous(ReplaceWriter& w) {
    const std::string proc = "/proc/self/fd/" + std::to_string(w.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName(w.target.dir);
        int rc = ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno == ENOENT) // no /proc: the descriptor itself (needs privilege)
            rc = ::linkat(w.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (rc == 0) {
            w.tmpPath = name;
            return {};
        }
        if (errno != EEXIST) return FileFailure(FileErrorFromErrno(errno, true), errno);
    }
    return FileFailure(FileError::Other, EEXIST);
}

// A folder's entry is only durable once the folder itself is flushed. File systems that cannot
// flush a folder say so with EINVAL; that is not a failure of the save.
FileResult SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    int rc = ::fsync(fd);
    int e = errno;
    ::close(fd);
    if (rc != 0 && e != EINVAL && e != ENOTSUP && e != EROFS) return FileFailure(FileError::Other, e);
    return {};
}

} // namespace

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
        const mode_t mask = ::umask(0);
        ::umask(mask);
        target.mode = 0666 & ~mask;
        return {};
    }
    target.device = st.st_dev;
    target.inode = st.st_ino;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        if (!allowStreams) return FileFailure(KindError(st.st_mode));
        target.stream = true;
        return {};
    }
    if (!S_ISREG(st.st_mode)) return FileFailure(KindError(st.st_mode));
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
            writer.fd = ::fcntl(target.streamFd, F_DUPFD_CLOEXEC, 3);
        } else {
            // A FIFO waits here for its reader, as any program writing into one does.
            writer.fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        }
        if (writer.fd < 0) return FileFailure(FileErrorFromErrno(errno, true), errno);
        return {};
    }

    // An unnamed file gets its name through /proc (or, for root, through the descriptor itself);
    // without either it could never be committed, so a named one is made from the start.
    static const bool canName = ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
    writer.fd = canName ? ::open(target.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    if (!canName) errno = EOPNOTSUPP;
    if (writer.fd >= 0) {
        writer.anonymous = true;
        return {};
    }
    // EISDIR, EOPNOTSUPP or EINVAL: this file system (or kernel) has no unnamed files.
    if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
        return FileFailure(FileErrorFromErrno(errno, true), errno);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName(target.dir);
        writer.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (writer.fd >= 0) {
            writer.tmpPath = name;
            return {};
        }
        if (errno != EEXIST) return FileFailure(FileErrorFromErrno(errno, true), errno);
    }
    return FileFailure(FileError::Other, EEXIST);
}

FileResult ReplaceWrite(ReplaceWriter& writer, const void* bytes, size_t size) {
    if (writer.fd < 0) return FileFailure(FileError::Other, EBADF);
    return WriteAll(writer.fd, bytes, size);
}

FileResult ReplaceCommit(ReplaceWriter& writer) {
    if (writer.fd < 0) return FileFailure(FileError::Other, EBADF);
    auto fail = [&](int e) {
        const FileResult r = FileFailure(FileErrorFromErrno(e, true), e);
        ReplaceAbandon(writer);
        return r;
    };
    if (writer.target.stream) {
        const int fd = writer.fd;
        writer.fd = -1;
        if (::close(fd) != 0 && errno != EINTR) return FileFailure(FileErrorFromErrno(errno, true), errno);
        return {};
    }
    const ReplaceTarget& t = writer.target;
    // The replaced file keeps its owner (when we may set it) and its permissions.
    if (t.exists && ::fchown(writer.fd, t.uid, t.gid) != 0) {
        // Not permitted for an ordinary user; the file becomes theirs, as any editor's save does.
    }
    if (::fchmod(writer.fd, t.mode) != 0) return fail(errno);
    if (::fsync(writer.fd) != 0) return fail(errno);
    if (writer.anonymous) {
        if (FileResult r = NameAnonymous(writer); !r.ok()) {
            ReplaceAbandon(writer);
            return r;
        }
    }
    const int fd = writer.fd;
    writer.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) return fail(errno);
    if (::rename(writer.tmpPath.c_str(), t.path.c_str()) != 0) return fail(errno);
    writer.tmpPath.clear();
    return SyncFolder(t.dir);
}

void ReplaceAbandon(ReplaceWriter& writer) {
    if (writer.fd >= 0) ::close(writer.fd);
    writer.fd = -1;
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

void IgnoreFileSizeLimitSignal() {
    static const bool done = [] {
        struct sigaction now {};
        if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

bool IsOwnTemporaryName(const std::string& name) {
    const size_t prefix = std::strlen(TempPrefix), suffix = std::strlen(TempSuffix);
    if (name.size() < prefix + 1 + 1 + TempRandomDigits + suffix) return false;
    if (name.compare(0, prefix, TempPrefix) != 0) return false;
    if (name.compare(name.size() - suffix, suffix, TempSuffix) != 0) return false;
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix); // "1234-a3f9c0"
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || middle.size() - dash - 1 != size_t(TempRandomDigits))
        return false;
    for (size_t i = 0; i < dash; ++i)
        if (middle[i] < '0' || middle[i] > '9') return false;
    for (size_t i = dash + 1; i < middle.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(middle[i]))) return false;
    return true;
}

// Earlier versions of the program saved through ".NAME.tov.tmp-XXXXXX" and ".NAME.velmora-tov-PID";
// such a file an hour old belongs to no save in progress.
bool IsEarlierTemporaryName(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return false;
    const size_t tmp = name.rfind(".tmp-");
    if (tmp != std::string::npos && name.size() - tmp == 5 + 6 && tmp >= 5) {
        std::string ext = name.substr(tmp - 4, 4);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        return ext == ".tov";
    }
    const size_t tov = name.rfind(".velmora-tov-");
    if (tov == std::string::npos || tov == 0 || name.size() == tov + 13) return false;
    for (size_t i = tov + 13; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

int RemoveStaleTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    const time_t anHourAgo = ::time(nullptr) - 3600;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const bool own = IsOwnTemporaryName(name);
        if (!own && !IsEarlierTemporaryName(name)) continue;
        if (own) {
            // A temporary file of a process still running is a save in progress: its owner removes it.
            const long pid = std::strtol(name.c_str() + std::strlen(TempPrefix), nullptr, 10);
            if (pid == long(::getpid())) continue;
            if (pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
        }
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!own && st.st_mtime > anHourAgo) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}
