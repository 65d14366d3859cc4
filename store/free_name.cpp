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

FileResult Failed(int e) {
    return FileFailure(FileErrorFromErrno(e, true), e);
}

// Copies `from` into `to`, a name made here and now (O_EXCL), and flushes it. On failure `to` is
// gone again.
FileResult CopyExclusive(const std::string& from, const std::string& to) {
    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!in.open() || ::fstat(in.fd, &st) != 0) return FileFailure(FileErrorFromErrno(errno, false), errno);
    UniqueFd out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777));
    if (!out.open()) return Failed(errno);
    // The umask took bits off.
    FileResult r = ::fchmod(out.fd, st.st_mode & 07777) == 0 ? FileResult{} : Failed(errno);
    std::vector<uint8_t> buf(CopyChunkBytes);
    for (off_t at = 0; r.ok();) {
        size_t n = 0;
        r = ReadAt(in.fd, buf.data(), buf.size(), at, n);
        if (!r.ok() || n == 0) break;
        r = WriteAll(out.fd, buf.data(), n);
        at += off_t(n);
    }
    if (r.ok() && SyncToDisk(out.fd) != 0) r = Failed(errno);
    if (FileResult closed = out.Close(); r.ok()) r = closed;
    if (!r.ok()) ::unlink(to.c_str());
    return r;
}

// Moves `from` to `to` only if nothing is called `to` (sysError EEXIST: the name is taken).
FileResult MoveNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE // Linux; the web build's C library has no such rename
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return Failed(errno);
#endif
    // A file system without that rename: a hard link refuses an existing name just the same.
    FileResult r = ::link(from.c_str(), to.c_str()) == 0 ? FileResult{} : Failed(errno);
    // Without hard links either: the name is claimed exclusively, then written.
    if (r.sysError == EPERM || r.sysError == EOPNOTSUPP || r.sysError == ENOSYS) r = CopyExclusive(from, to);
    if (r.ok()) ::unlink(from.c_str());
    return r;
}

std::string Lowered(std::string s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
}

// The names of a folder in lower case (A-Z only, as the file lists compare them).
FileResult LoweredNames(const std::string& dir, std::vector<std::string>& names) {
    const FileResult r = FolderNames(dir, names);
    for (std::string& name : names) name = Lowered(name);
    return r;
}

// The loop both free-name commits share: `place` puts the file under a path (sysError EEXIST when
// the name was taken meanwhile). `readFd` (or -1) holds the bytes for sameBytesDone.
template <typename Place>
FileResult PlaceUnderFreeName(const std::string& dir, const FreeName& rule, int readFd, Place place,
                              std::string& name, bool& sameBytes) {
    std::vector<std::string> lowered;
    // Names that differ only in case cannot be told in a folder that cannot be read.
    if (rule.ignoreCase)
        if (FileResult r = LoweredNames(dir, lowered); !r.ok()) return r;
    FileResult e = Failed(EEXIST);
    for (int n = 1; n <= rule.mostNames; ++n) {
        name = FreeNameCandidate(rule, n);
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 ||
            (rule.ignoreCase && std::find(lowered.begin(), lowered.end(), Lowered(name)) != lowered.end())) {
            if (rule.sameBytesDone && readFd >= 0 && HoldsSameFile(path, readFd)) {
                sameBytes = true;
                return {};
            }
            continue;
        }
        e = place(path);
        if (e.sysError != EEXIST) break;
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
    // A stream has no name to choose.
    FileResult r = writer.target.stream ? Failed(EINVAL) : ReplaceFlush(writer);
    if (r.ok())
        r = PlaceUnderFreeName(
            writer.target.dir, rule, writer.fd.fd,
            [&](const std::string& path) {
                return writer.anonymous ? LinkUnnamedFile(writer.fd.fd, path)
                                        : MoveNoReplace(writer.tmpPath, path);
            },
            name, sameBytes);
    // On a failure, or with nothing new, the temporary goes (a named one is still where it was made).
    if (!r.ok() || sameBytes) {
        ReplaceAbandon(writer);
        return r;
    }
    writer.tmpPath.clear();
    writer.named = true;
    if (FileResult closed = writer.fd.Close(); !closed.ok()) return closed;
    return FlushFolder(writer.target.dir);
}

FileResult MoveUnderFreeName(const std::string& from, const std::string& dir, const FreeName& rule,
                             std::string& name) {
    bool sameBytes = false; // never: a move compares no bytes
    const FileResult r = PlaceUnderFreeName(
        dir, rule, -1, [&](const std::string& path) { return MoveNoReplace(from, path); }, name, sameBytes);
    if (!r.ok()) {
        name.clear();
        return r;
    }
    return FlushFolder(dir);
}
