// Whole-or-nothing replacement of files, for the show saves and the tools' outputs.
#include "store/file_replace.h"
#include "store/descriptor.h"

#include <algorithm>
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
#include <vector>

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

// Gives an unnamed file the name `path`, never over a file; 0 or errno (EEXIST: the name is taken).
int LinkAnonymous(int fd, const std::string& path) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    int rc = ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == ENOENT) // no /proc: the descriptor itself (needs privilege)
        rc = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
    return rc == 0 ? 0 : errno;
}

// Gives the unnamed temporary file a (short) name beside the target.
FileResult NameAnonymous(ReplaceWriter& w) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName(w.target.dir);
        const int e = LinkAnonymous(w.fd, name);
        if (e == 0) {
            w.tmpPath = name;
            return {};
        }
        if (e != EEXIST) return FileFailure(FileErrorFromErrno(e, true), e);
    }
    return FileFailure(FileError::Other, EEXIST);
}

// Copies `from` into `to`, a name made here and now (O_EXCL), and flushes it; 0 or errno. On
// failure `to` is gone again.
int CopyExclusive(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    const int out =
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int e = ::fchmod(out, st.st_mode & 07777) == 0 ? 0 : errno; // the umask took bits off
    uint8_t buf[65536];
    for (off_t at = 0; e == 0;) {
        const ssize_t n = ::pread(in, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) e = errno;
        if (n <= 0) break;
        e = WriteAll(out, buf, size_t(n));
        at += n;
    }
    if (e == 0 && ::fsync(out) != 0) e = errno;
    if (::close(out) != 0 && e == 0 && errno != EINTR) e = errno;
    ::close(in);
    if (e != 0) ::unlink(to.c_str());
    return e;
}

// Moves `from` to `to` only if nothing is called `to`; 0 or errno (EEXIST: the name is taken).
int MoveNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE // Linux; the web build's C library has no such rename
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system without that rename: a hard link refuses an existing name just the same.
    int e = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    // Without hard links either: the name is claimed exclusively, then written.
    if (e == EPERM || e == EOPNOTSUPP || e == ENOSYS) e = CopyExclusive(from, to);
    if (e == 0) ::unlink(from.c_str());
    return e;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string Lowered(std::string s) {
    for (char& c : s) c = Lower(c);
    return s;
}

// The names of a folder in lower case (A-Z only, as the file lists compare them).
std::vector<std::string> LoweredNames(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) names.push_back(Lowered(e->d_name));
        ::closedir(d);
    }
    return names;
}

// The loop both free-name commits share: `place` puts the file under a path, returning 0 or errno
// (EEXIST when the name was taken meanwhile). `readFd` (or -1) holds the bytes for sameBytesDone.
template <typename Place>
int PlaceUnderFreeName(const std::string& dir, const FreeName& rule, int readFd, Place place,
                       std::string& name, bool& sameBytes) {
    const std::vector<std::string> lowered = rule.ignoreCase ? LoweredNames(dir) : std::vector<std::string>();
    int e = EEXIST;
    for (int n = 1; n <= rule.mostNames; ++n) {
        name = FreeNameCandidate(rule, n);
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 ||
            (rule.ignoreCase && std::find(lowered.begin(), lowered.end(), Lowered(name)) != lowered.end())) {
            if (rule.sameBytesDone && readFd >= 0 && HoldsSameBytes(path, readFd, nullptr, 0)) {
                sameBytes = true;
                return 0;
            }
            continue;
        }
        e = place(path);
        if (e != EEXIST) break;
    }
    return e;
}

} // namespace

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
    // Readable too, so that a commit under a free name can compare it with a file there.
    writer.fd = canName ? ::open(target.dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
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
        writer.fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    if (const int e = WriteAll(writer.fd, bytes, size)) return FileFailure(FileErrorFromErrno(e, true), e);
    return {};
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
    writer.onDisk = true;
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
    writer.named = true;
    return FlushFolder(t.dir);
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

bool HoldsSameBytes(const std::string& path, int fd, const uint8_t* bytes, size_t size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (fd >= 0) {
        struct stat mine {};
        if (::fstat(fd, &mine) != 0) return false;
        size = size_t(mine.st_size);
    }
    if (st.st_size != off_t(size)) return false;
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (other < 0) return false;
    static uint8_t a[65536], b[65536];
    bool same = true;
    for (size_t at = 0; same && at < size; at += sizeof a) {
        const size_t want = std::min(sizeof a, size - at);
        const uint8_t* mine = bytes ? bytes + at : a;
        if (fd >= 0 && ReadAt(fd, a, want, off_t(at)) != ssize_t(want)) same = false;
        if (same && (ReadAt(other, b, want, off_t(at)) != ssize_t(want) || std::memcmp(mine, b, want) != 0))
            same = false;
    }
    ::close(other);
    return same;
}

std::string FreeNameCandidate(const FreeName& rule, int n) {
    return n <= 1 ? rule.stem + rule.ext : rule.stem + "-" + std::to_string(n) + rule.ext;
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

FileResult ReplaceCommitUnderFreeName(ReplaceWriter& writer, const FreeName& rule, std::string& name,
                                      bool& sameBytes) {
    name.clear();
    sameBytes = false;
    if (writer.fd < 0) return FileFailure(FileError::Other, EBADF);
    auto fail = [&](int e) {
        const FileResult r = FileFailure(FileErrorFromErrno(e, true), e);
        ReplaceAbandon(writer);
        return r;
    };
    if (writer.target.stream) return fail(EINVAL); // a stream has no name to choose
    if (::fchmod(writer.fd, writer.target.mode) != 0) return fail(errno);
    if (::fsync(writer.fd) != 0) return fail(errno);
    writer.onDisk = true;
    const int e = PlaceUnderFreeName(
        writer.target.dir, rule, writer.fd,
        [&](const std::string& path) {
            return writer.anonymous ? LinkAnonymous(writer.fd, path) : MoveNoReplace(writer.tmpPath, path);
        },
        name, sameBytes);
    if (e != 0) return fail(e);
    if (sameBytes) { // nothing new: the temporary goes (a named one is still where it was made)
        ReplaceAbandon(writer);
        return {};
    }
    writer.tmpPath.clear();
    writer.named = true;
    const int fd = writer.fd;
    writer.fd = -1;
    if (::close(fd) != 0 && errno != EINTR) return FileFailure(FileErrorFromErrno(errno, true), errno);
    return FlushFolder(writer.target.dir);
}

FileResult MoveUnderFreeName(const std::string& from, const std::string& dir, const FreeName& rule,
                             std::string& name) {
    bool sameBytes = false; // never: a move compares no bytes
    const int e = PlaceUnderFreeName(
        dir, rule, -1, [&](const std::string& path) { return MoveNoReplace(from, path); }, name, sameBytes);
    if (e != 0) {
        name.clear();
        return FileFailure(FileErrorFromErrno(e, true), e);
    }
    return FlushFolder(dir);
}

// A folder's entry is only durable once the folder itself is flushed. File systems that cannot
// flush a folder say so with EINVAL; that is not a failure of the save.
FileResult FlushFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    int rc = ::fsync(fd);
    int e = errno;
    ::close(fd);
    if (rc != 0 && e != EINVAL && e != ENOTSUP && e != EROFS) return FileFailure(FileError::Other, e);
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
