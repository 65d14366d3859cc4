// Keeping versions. Every file goes through the whole-or-nothing writer: written to a temporary file
// in its folder, synced, and linked under a name that is free at that moment (never over an existing
// file), then the folder is synced. A version folder is locked while its versions are numbered, and
// a show's while a save keeps its old bytes and replaces it. The sessions' snapshots and their
// recovery keep theirs through the same folder (session_snapshots.cpp, snapshot_recovery.cpp).
#include "store/show_versions.h"
#include "store/descriptor.h"
#include "store/free_name.h"
#include "store/show_file.h"
#include "store/show_names.h"
#include "store/temporary_files.h"
#include "store/version_folder.h"

#include "engine/globals.h"
#include "engine/show_layout.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const VersionsFolder = ".versions";

const char* const UnsavedFolder = "unsaved";

const char* const CurrentSnapshot = "current.tov";

void (*BetweenKeepAndWrite)() = nullptr;

namespace {

using namespace version_folder;

constexpr int MostNumberTries = 100; // names taken meanwhile by hand before a version gives up

FileResult WriteSource(ReplaceWriter& out, const Source& s) {
    if (s.fd < 0) return ReplaceWrite(out, s.bytes, s.size);
    std::vector<uint8_t> buf(CopyChunkBytes);
    for (off_t at = 0;;) {
        size_t n = 0;
        if (FileResult r = ReadAt(s.fd, buf.data(), buf.size(), at, n); !r.ok()) return r;
        if (n == 0) return {};
        if (FileResult r = ReplaceWrite(out, buf.data(), n); !r.ok()) return r;
        at += off_t(n);
    }
}

bool SameBytes(const Source& s, long long sourceSize, const std::string& path, long long size) {
    if (size != sourceSize) return false;
    return s.fd >= 0 ? HoldsSameFile(path, s.fd) : HoldsSameBytes(path, s.bytes, s.size);
}

// A failure of the writer as this module words every failure: what it concerns, and why.
FileResult At(const FileResult& r, const std::string& where) {
    return r.sysError ? Fail(r.sysError, where) : FileResult{r.error, where + ": " + r.detail};
}

// Waits for the lock of a version folder (its own descriptor), which every process of the program
// takes before it numbers a version there or saves over the folder's show.
FileResult LockFolder(const std::string& dir, HeldLock& lock) {
    lock.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd < 0) return Fail(errno, dir);
    while (::flock(lock.fd, LOCK_EX) != 0)
        if (errno != EINTR) return Fail(errno, dir);
    return {};
}

void Prune(const std::string& showFolder, const std::string& folderName) {
    std::vector<VersionEntry> list = Scan(showFolder, folderName, false);
    const std::string dir = VersionDir(showFolder, folderName);
    for (size_t i = 0; i + VersionsKept < list.size(); ++i) {
        ::unlink(Join(dir, list[i].fileName).c_str());
        ::unlink(Join(dir, FromFileOf(list[i].fileName)).c_str());
    }
}

long long NextNumber(const std::vector<VersionEntry>& list) {
    long long next = 1;
    for (const VersionEntry& v : list)
        if (v.utc) next = std::max(next, v.order + 1);
    return next;
}

// Keeps `s` in the folder as its newest version; the folder's lock is held by the caller. A version
// that holds the same bytes already is moved to the newest place instead, so that pruning, which
// takes the oldest, never takes the state replaced last.
FileResult KeepLocked(const std::string& showFolder, const std::string& folderName, const Source& s,
                      long long size, std::time_t now, std::string& name) {
    name.clear();
    const std::string dir = VersionDir(showFolder, folderName);
    RemoveStaleTemporaries(dir); // of a write killed on a file system without unnamed files
    const std::vector<VersionEntry> list = Scan(showFolder, folderName, false);
    long long number = NextNumber(list);
    const std::string stem = UtcStamp(now) + "Z-";
    for (const VersionEntry& v : list) {
        if (!SameBytes(s, size, Join(dir, v.fileName), v.size)) continue;
        if (&v == &list.back() && v.utc) return {}; // the newest already
        for (int tries = 0; tries < MostNumberTries; ++tries, ++number) {
            FreeName rule{stem + std::to_string(number), ShowExtension};
            rule.mostNames = 1;
            std::string moved;
            const FileResult r = MoveUnderFreeName(Join(dir, v.fileName), dir, rule, moved);
            if (r.ok() && !moved.empty()) {
                ::unlink(Join(dir, FromFileOf(v.fileName)).c_str());
                name = moved;
                return {};
            }
            if (r.sysError != EEXIST) break;
        }
        break; // it stays where it is; a copy of it is kept as the newest below
    }
    for (int tries = 0;; ++tries, ++number) {
        FileResult r = WriteInto(dir, s, stem + std::to_string(number), ShowExtension, false, name, 1);
        if (r.ok()) break;
        if (r.sysError != EEXIST || tries + 1 >= MostNumberTries) return r;
    }
    Prune(showFolder, folderName);
    return {};
}

// The file `path` as a source to keep, when there is a regular file to keep; `fd` is then open.
FileResult OpenToKeep(const std::string& path, UniqueFd& fd, long long& size) {
    fd.Reset();
    // What the writer refuses (a folder, a dangling link, a read-only file) is not replaced either.
    ReplaceTarget target;
    if (!FindReplaceTarget(path, target, false).ok() || !target.exists) return {};
    fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.open()) {
        // Nothing there to lose; a name the writer cannot use is the writer's to report.
        if (errno == ENOENT || errno == ENOTDIR || errno == EISDIR || errno == ENXIO) return {};
        int e = errno;
        return FileResult{FileError::NotReadable, path + ": " + std::strerror(e), e};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fd.Reset();
        return {};
    }
    size = st.st_size;
    if (VersionFolderName(path).empty()) {
        fd.Reset();
        return FileResult{FileError::Other, path + ": no version folder for this name"};
    }
    return {};
}

// Keeps the present bytes of `path`, the show's version folder `locked` by the caller or else by
// this call.
FileResult KeepPrevious(const std::string& path, std::time_t now, bool locked) {
    UniqueFd fd;
    long long size = 0;
    if (FileResult r = OpenToKeep(path, fd, size); !r.ok() || !fd.open()) return r;
    std::string name;
    const Source source{nullptr, 0, fd};
    return locked ? KeepLocked(FolderOf(path), VersionFolderName(path), source, size, now, name)
                  : Keep(FolderOf(path), VersionFolderName(path), source, size, now, name);
}

} // namespace

namespace version_folder {

FileResult Fail(int e, const std::string& where) {
    return FileResult{FileErrorFromErrno(e, true), where + ": " + std::strerror(e), e};
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir == "." ? name : dir + "/" + name;
}

std::string VersionDir(const std::string& showFolder, const std::string& folderName) {
    return Join(Join(showFolder, VersionsFolder), folderName);
}

FileResult MakeVersionDir(const std::string& showFolder, const std::string& folderName) {
    const std::string versions = Join(showFolder, VersionsFolder);
    for (const std::string& dir : {versions, Join(versions, folderName)})
        if (FileResult r = MakeFolder(dir); !r.ok()) return Fail(r.sysError, dir);
    return {};
}

FileResult WriteInto(const std::string& dir, const Source& s, const std::string& stem, const char* ext,
                     bool replace, std::string& name, int tries) {
    ReplaceTarget target = NewFileIn(dir.empty() ? "." : dir, CreationMode());
    name = stem + ext;
    if (replace) target.path = Join(dir, name);
    ReplaceWriter writer;
    FileResult r = ReplaceBegin(target, writer);
    if (r.ok()) r = WriteSource(writer, s);
    if (r.ok() && replace) r = ReplaceCommit(writer);
    bool sameBytes = false;
    FreeName rule{stem, ext};
    rule.mostNames = tries;
    if (r.ok() && !replace) r = ReplaceCommitUnderFreeName(writer, rule, name, sameBytes);
    if (r.ok()) return {};
    ReplaceAbandon(writer);
    // Writing and flushing fail at the folder; a name that could not be had, at the name.
    return At(r, writer.onDisk && !writer.named ? Join(dir, name) : dir);
}

std::string FromFileOf(const std::string& versionFile) {
    return versionFile.substr(0, versionFile.size() - ShowExtensionBytes) + ".from";
}

std::vector<VersionEntry> Scan(const std::string& showFolder, const std::string& folderName,
                               bool withSnapshots) {
    std::vector<VersionEntry> list, snapshots;
    if (!PlainFolderName(folderName)) return list;
    const std::string dir = VersionDir(showFolder, folderName);
    std::vector<std::string> names;
    (void)FolderNames(dir, names); // a folder that cannot be read lists no versions
    for (const std::string& f : names) {
        struct stat st {};
        if (::stat(Join(dir, f).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        VersionEntry v;
        v.folderName = folderName;
        v.fileName = f;
        v.path = Join(Join(VersionsFolder, folderName), f);
        v.size = st.st_size;
        if (ParseVersionFile(f, v)) {
            list.push_back(v);
        } else if (withSnapshots && folderName == UnsavedFolder &&
                   (f == CurrentSnapshot || IsSessionSnapshot(f))) {
            v.stamp = UtcStamp(st.st_mtime);
            v.utc = true;
            v.when = st.st_mtime;
            HeldLock probe;
            const bool gone =
                f == CurrentSnapshot ? FolderFree(showFolder, probe) : SessionGone(dir, f, probe, false);
            v.snapshot = gone ? SnapshotState::Gone : SnapshotState::Running;
            snapshots.push_back(v);
        }
    }
    std::sort(list.begin(), list.end(), Before);
    std::sort(snapshots.begin(), snapshots.end(),
              [](const VersionEntry& a, const VersionEntry& b) { return a.when < b.when; });
    list.insert(list.end(), snapshots.begin(), snapshots.end());
    return list;
}

FileResult Keep(const std::string& showFolder, const std::string& folderName, const Source& s, long long size,
                std::time_t now, std::string& name) {
    if (FileResult r = MakeVersionDir(showFolder, folderName); !r.ok()) return r;
    HeldLock lock;
    if (FileResult r = LockFolder(VersionDir(showFolder, folderName), lock); !r.ok()) return r;
    return KeepLocked(showFolder, folderName, s, size, now, name);
}

} // namespace version_folder

using namespace version_folder;

FileResult KeepPreviousVersion(const std::string& path, std::time_t now) {
    return KeepPrevious(path, now, false);
}

SaveResult SaveShowKeepingVersion(const std::string& path, std::time_t now) {
    SaveResult result;
    HeldLock lock;
    const std::string folderName = VersionFolderName(path);
    struct stat st {};
    // A new file has nothing to keep, and no version folder is made for it.
    if (!folderName.empty() && ::lstat(path.c_str(), &st) == 0) {
        result.kept = MakeVersionDir(FolderOf(path), folderName);
        if (result.kept.ok()) result.kept = LockFolder(VersionDir(FolderOf(path), folderName), lock);
    }
    if (result.kept.ok()) result.kept = KeepPrevious(path, now, lock.fd >= 0);
    if (!result.kept.ok()) return result;
    if (BetweenKeepAndWrite) BetweenKeepAndWrite();
    result.written = WriteShowFile(path);
    return result;
}

std::vector<VersionEntry> ListVersions(const std::string& showFolder, const std::string& folderName) {
    if (!folderName.empty()) return Scan(showFolder, folderName, true);
    std::vector<std::string> folders;
    const std::string versions = Join(showFolder, VersionsFolder);
    std::vector<std::string> names;
    (void)FolderNames(versions, names); // no versions folder yet, or none to read: no versions
    for (const std::string& f : names) {
        struct stat st {};
        if (PlainFolderName(f) && ::stat(Join(versions, f).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            folders.push_back(f);
    }
    std::sort(folders.begin(), folders.end());
    std::vector<VersionEntry> all;
    for (const std::string& f : folders) {
        std::vector<VersionEntry> list = Scan(showFolder, f, true);
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

std::string VersionOrigin(const std::string& showFolder, const VersionEntry& v) {
    if (v.folderName != UnsavedFolder)
        return HasShowExtension(v.folderName) ? v.folderName : v.folderName + ShowExtension;
    const std::string from = Join(VersionDir(showFolder, UnsavedFolder), FromFileOf(v.fileName));
    const UniqueFd fd(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.open()) return std::string();
    uint8_t buf[512];
    size_t n = 0; // one line of a small file
    if (!ReadAt(fd, buf, sizeof buf, 0, n).ok() || n == 0) return std::string();
    std::string line(reinterpret_cast<const char*>(buf), n);
    line = line.substr(0, line.find('\n'));
    // Only a plain name of the show folder: the line must not lead the table out of it.
    if (line.empty() || line.find('/') != std::string::npos || line[0] == '.') return std::string();
    return line;
}

FileResult RestoreVersion(const std::string& showFolder, const VersionEntry& v, std::string& restored) {
    restored.clear();
    const std::string source = Join(showFolder, v.path);
    const UniqueFd fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.open()) {
        int e = errno;
        return FileResult{e == ENOENT ? FileError::Missing : FileError::NotReadable,
                          source + ": " + std::strerror(e), e};
    }
    const std::string fileName = v.snapshot != SnapshotState::None
                                     ? v.stamp + (v.fileName == CurrentSnapshot ? "" : "Z") + ShowExtension
                                     : v.fileName;
    std::string name = RestoredName(v.folderName, fileName);
    std::string written;
    FileResult r = WriteInto(showFolder, Source{nullptr, 0, fd},
                             name.substr(0, name.size() - ShowExtensionBytes), ShowExtension, false, written);
    if (r.ok()) restored = written;
    return r;
}

std::string CopyInShowFolder(const std::string& showFolder, const VersionEntry& v) {
    const std::string source = Join(showFolder, v.path);
    const UniqueFd fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.open()) return std::string();
    std::vector<std::string> names, entries;
    (void)FolderNames(showFolder.empty() ? "." : showFolder, entries); // unreadable: no copy is known
    for (const std::string& f : entries)
        if (f[0] != '.' && HasShowExtension(f)) names.push_back(f);
    std::sort(names.begin(), names.end());
    std::string found;
    for (const std::string& f : names) {
        struct stat st {};
        const std::string path = Join(showFolder, f);
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            SameBytes(Source{nullptr, 0, fd}, v.size, path, st.st_size)) {
            found = f;
            break;
        }
    }
    return found;
}

bool VersionPathParts(const std::string& showFolder, const std::string& given, std::string& folder,
                      std::string& file) {
    folder.clear();
    file.clear();
    std::string rest = given;
    while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
    const std::string prefix = std::string(VersionsFolder) + "/";
    if (rest.rfind(prefix, 0) == 0) rest.erase(0, prefix.size());
    const size_t slash = rest.find('/');
    if (slash != std::string::npos && slash != 0) {
        folder = rest.substr(0, slash);
        file = rest.substr(slash + 1);
    }
    if (folder.empty() || folder[0] == '.' || file.find('/') != std::string::npos) {
        // Any other path: it names a version when its folder's folder is this show folder's .versions.
        folder.clear();
        const std::string path = given.empty() || given[0] == '/' ? given : Join(showFolder, given);
        char* real = ::realpath(path.c_str(), nullptr);
        char* versions = ::realpath(Join(showFolder, VersionsFolder).c_str(), nullptr);
        if (real && versions) {
            const std::string r = real, parent = FolderOf(r);
            if (FolderOf(parent) == versions) {
                folder = FileNameOf(parent);
                file = FileNameOf(r);
            }
        }
        std::free(real);
        std::free(versions);
        if (folder.empty()) return false;
    }
    return true;
}

bool FindVersion(const std::string& showFolder, const std::string& given, VersionEntry& found) {
    std::string folder, file;
    if (!VersionPathParts(showFolder, given, folder, file)) return false;
    for (const VersionEntry& v : Scan(showFolder, folder, true))
        if (v.fileName == file) {
            found = v;
            return true;
        }
    return false;
}
