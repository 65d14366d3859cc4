// New files under the first free name of a rule: stem + ext, stem-2 + ext, ... never over a file,
// even one made meanwhile.
#include "store/free_name.h"
#include "store/descriptor.h"
#include "store/show_names.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Copies `from` into `to`, a name made here and now (O_EXCL), and flushes it; 0 or errno. On
// failure `to` is gone again.
int CopyExclusive(const std::string& from, const std::string& to) {
    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!in.open() || ::fstat(in.fd, &st) != 0) return errno;
    UniqueFd out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777));
    if (!out.open()) return errno;
    int e = ::fchmod(out.fd, st.st_mode & 07777) == 0 ? 0 : errno; // the umask took bits off
    std::vector<uint8_t> buf(CopyChunkBytes);
    for (off_t at = 0; e == 0;) {
        const ssize_t n = ReadAt(in.fd, buf.data(), buf.size(), at);
        if (n < 0) e = errno;
        if (n <= 0) break;
        e = WriteAll(out.fd, buf.data(), size_t(n));
        at += n;
    }
    if (e == 0 && ::fsync(out.fd) != 0) e = errno;
    if (const int closed = out.Close(); e == 0) e = closed;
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

std::string Lowered(std::string s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
}

// The names of a folder in lower case (A-Z only, as the file lists compare them).
std::vector<std::string> LoweredNames(const std::string& dir) {
    std::vector<std::string> names = FolderNames(dir);
    for (std::string& name : names) name = Lowered(name);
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

std::string FreeNameCandidate(const FreeName& rule, int n) {
    return n <= 1 ? rule.stem + rule.ext : rule.stem + "-" + std::to_string(n) + rule.ext;
}

FileResult ReplaceCommitUnderFreeName(ReplaceWriter& writer, const FreeName& rule, std::string& name,
                                      bool& sameBytes) {
    name.clear();
    sameBytes = false;
    if (!writer.fd.open()) return FileFailure(FileError::Other, EBADF);
    auto fail = [&](int e) {
        const FileResult r = FileFailure(FileErrorFromErrno(e, true), e);
        ReplaceAbandon(writer);
        return r;
    };
    if (writer.target.stream) return fail(EINVAL); // a stream has no name to choose
    if (::fchmod(writer.fd.fd, writer.target.mode) != 0) return fail(errno);
    if (::fsync(writer.fd.fd) != 0) return fail(errno);
    writer.onDisk = true;
    const int e = PlaceUnderFreeName(
        writer.target.dir, rule, writer.fd.fd,
        [&](const std::string& path) {
            return writer.anonymous ? LinkUnnamedFile(writer.fd.fd, path)
                                    : MoveNoReplace(writer.tmpPath, path);
        },
        name, sameBytes);
    if (e != 0) return fail(e);
    if (sameBytes) { // nothing new: the temporary goes (a named one is still where it was made)
        ReplaceAbandon(writer);
        return {};
    }
    writer.tmpPath.clear();
    writer.named = true;
    if (const int closed = writer.fd.Close()) return FileFailure(FileErrorFromErrno(closed, true), closed);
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
