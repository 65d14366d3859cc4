// Keeping versions. Every file goes through the whole-or-nothing writer: written to a temporary file
// in its folder, synced, and linked under a name that is free at that moment (never over an existing
// file), then the folder is synced. A version folder is locked while its versions are numbered, and
// a show's while a save keeps its old bytes and replaces it.
#include "store/show_versions.h"
#include "store/descriptor.h"
#include "store/free_name.h"
#include "store/show_file.h"
#include "store/show_names.h"
#include "store/temporary_files.h"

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

const char* const SessionPrefix = "current-";
constexpr int LongestFileName = 255;
constexpr int MostNumberTries = 100; // names taken meanwhile by hand before a version gives up

FileResult Fail(int e, const std::string& where) {
    return FileResult{FileErrorFromErrno(e, true), where + ": " + std::strerror(e), e};
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir == "." ? name : dir + "/" + name;
}

std::string VersionDir(const std::string& showFolder, const std::string& folderName) {
    return Join(Join(showFolder, VersionsFolder), folderName);
}

// The extension exactly as this program writes it (a show's name may carry it in any case).
bool EndsWithOwnExtension(const std::string& s) {
    const size_t n = ShowExtensionBytes;
    return s.size() >= n && s.compare(s.size() - n, n, ShowExtension) == 0;
}

bool Digits(const std::string& s, size_t from, size_t n) {
    if (from + n > s.size()) return false;
    for (size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A version folder's name as the folder holds it: no path, nothing hidden.
bool PlainFolderName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

// "YYYYMMDD-HHMMSS" of `t` in UTC.
std::string UtcStamp(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// The time a stamp names, in UTC or in local time.
std::time_t StampTime(const std::string& stamp, bool utc) {
    std::tm t{};
    t.tm_year = std::atoi(stamp.substr(0, 4).c_str()) - 1900;
    t.tm_mon = std::atoi(stamp.substr(4, 2).c_str()) - 1;
    t.tm_mday = std::atoi(stamp.substr(6, 2).c_str());
    t.tm_hour = std::atoi(stamp.substr(9, 2).c_str());
    t.tm_min = std::atoi(stamp.substr(11, 2).c_str());
    t.tm_sec = std::atoi(stamp.substr(13, 2).c_str());
    t.tm_isdst = -1;
    return utc ? timegm(&t) : std::mktime(&t);
}

// "YYYYMMDD-HHMMSS": the stamp that begins every version name.
bool IsStamp(const std::string& f) {
    return Digits(f, 0, 8) && f.size() > 15 && f[8] == '-' && Digits(f, 9, 6);
}

// "YYYYMMDD-HHMMSSZ-N.tov" (the present names) or "YYYYMMDD-HHMMSS[-N].tov" (of earlier versions).
bool ParseVersionFile(const std::string& f, VersionEntry& v) {
    if (!IsStamp(f) || !EndsWithOwnExtension(f)) return false;
    std::string rest = f.substr(15, f.size() - 19);
    v.stamp = f.substr(0, 15);
    v.utc = !rest.empty() && rest[0] == 'Z';
    if (v.utc) rest.erase(0, 1);
    long long n = v.utc ? 0 : 1;
    if (!rest.empty()) {
        if (rest[0] != '-' || rest.size() < 2 || rest.size() > 13) return false;
        n = 0;
        for (size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] < '0' || rest[i] > '9') return false;
            n = n * 10 + (rest[i] - '0');
        }
        if (n < (v.utc ? 1 : 2)) return false;
    } else if (v.utc) {
        return false;
    }
    v.order = n;
    v.when = StampTime(v.stamp, v.utc);
    return true;
}

// Older names first (by their local stamp and counter, as they were ordered), then the present ones
// by their number, which never goes back whatever the clock does.
bool Before(const VersionEntry& a, const VersionEntry& b) {
    if (a.utc != b.utc) return !a.utc;
    if (!a.utc && a.stamp != b.stamp) return a.stamp < b.stamp;
    return a.order < b.order;
}

// Bytes to write: a buffer, or a whole open file read from its start.
struct Source {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int fd = -1;
};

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

// Makes .versions and its folder `folderName`; a failure names the folder that failed.
FileResult MakeVersionDir(const std::string& showFolder, const std::string& folderName) {
    const std::string versions = Join(showFolder, VersionsFolder);
    for (const std::string& dir : {versions, Join(versions, folderName)})
        if (FileResult r = MakeFolder(dir); !r.ok()) return Fail(r.sysError, dir);
    return {};
}

// A failure of the writer as this module words every failure: what it concerns, and why.
FileResult At(const FileResult& r, const std::string& where) {
    return r.sysError ? Fail(r.sysError, where) : FileResult{r.error, where + ": " + r.detail};
}

// Writes `s` into `dir` as stem + ext (with `tries` 1: that name or nothing; else stem-2 + ext ...
// when taken), or, with `replace`, over stem + ext. `name` receives the name used.
FileResult WriteInto(const std::string& dir, const Source& s, const std::string& stem, const char* ext,
                     bool replace, std::string& name, int tries = 9999) {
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

std::string LockFileOf(const std::string& snapshotFile) {
    return snapshotFile.substr(0, snapshotFile.size() - ShowExtensionBytes) + ".lock";
}

bool IsSessionSnapshot(const std::string& f) {
    return f.rfind(SessionPrefix, 0) == 0 && f.size() > std::strlen(SessionPrefix) + ShowExtensionBytes &&
           EndsWithOwnExtension(f);
}

// An exclusive lock on a file or folder, let go when its descriptor closes itself.
using HeldLock = UniqueFd;

// Waits for the lock of a version folder (its own descriptor), which every process of the program
// takes before it numbers a version there or saves over the folder's show.
FileResult LockFolder(const std::string& dir, HeldLock& lock) {
    lock.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd < 0) return Fail(errno, dir);
    while (::flock(lock.fd, LOCK_EX) != 0)
        if (errno != EINTR) return Fail(errno, dir);
    return {};
}

// True when the session that wrote `snapshot` (in `dir`) is gone: its lock is free, and now held by
// `lock` until the snapshot is dealt with. A snapshot without a lock file has no session; `make`
// makes one to hold.
bool SessionGone(const std::string& dir, const std::string& snapshot, HeldLock& lock, bool make) {
    const std::string path = Join(dir, LockFileOf(snapshot));
    lock.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (make ? O_CREAT : 0), 0666);
    if (lock.fd < 0) return errno == ENOENT;
    return ::flock(lock.fd, LOCK_EX | LOCK_NB) == 0;
}

// True when no session of an earlier program holds the show folder (they kept one current.tov);
// `lock` then holds it.
bool FolderFree(const std::string& showFolder, HeldLock& lock) {
    lock.fd = ::open(showFolder.empty() ? "." : showFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return lock.fd >= 0 && ::flock(lock.fd, LOCK_EX | LOCK_NB) == 0;
}

// The versions in one folder, oldest first; the sessions' snapshots (last) only when asked for.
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

FileResult Keep(const std::string& showFolder, const std::string& folderName, const Source& s, long long size,
                std::time_t now, std::string& name) {
    if (FileResult r = MakeVersionDir(showFolder, folderName); !r.ok()) return r;
    HeldLock lock;
    if (FileResult r = LockFolder(VersionDir(showFolder, folderName), lock); !r.ok()) return r;
    return KeepLocked(showFolder, folderName, s, size, now, name);
}

std::vector<uint8_t> MemoryShow() {
    std::vector<uint8_t> buf(ShowFileBytes);
    EncodeShow(ShowHeader, Fireworks, buf.data());
    return buf;
}

void WriteFromLine(const std::string& dir, const std::string& fromName, const std::string& fromFile) {
    const std::string line = fromFile + "\n";
    Source s{reinterpret_cast<const uint8_t*>(line.data()), line.size(), -1};
    std::string name;
    // Only the versions table reads it; a snapshot without it is still whole.
    (void)WriteInto(dir, s, fromName.substr(0, fromName.size() - 5), ".from", true, name);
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

// This session: its snapshot's name, the lock it holds once it has written one, and its shared
// lock on its show folder. A session begins at its first use and lasts until EndVersionsSession.
struct Session {
    pid_t pid = 0; // a forked child is a session of its own
    std::string name;
    std::string lockPath;
    UniqueFd lockFd;
    UniqueFd heldFolder; // HoldShowFolder's, for the whole run
};
Session session;

const Session& ThisSession() {
    if (session.pid != ::getpid()) {
        session = Session{}; // closes the parent's locks here: they stay the parent's
        session.pid = ::getpid();
        session.name =
            SessionPrefix + UtcStamp(std::time(nullptr)) + "Z-" + std::to_string(session.pid) + ShowExtension;
    }
    return session;
}

// Holds this session's lock, made beside its snapshot in `dir`.
FileResult HoldSessionLock(const std::string& dir) {
    ThisSession();
    const std::string path = Join(dir, LockFileOf(session.name));
    if (session.lockFd.open() && session.lockPath == path) return {};
    session.lockFd.Reset();
    session.lockPath = path;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(errno, path);
    session.lockFd.Reset(fd);
    if (::flock(session.lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        session.lockFd.Reset();
        return Fail(e, path);
    }
    return {};
}

// Cuts `name` to at most `bytes` bytes without splitting a character: of UTF-8 when it is UTF-8,
// else of code page 932 (names copied from old Windows disks).
std::string CutName(const std::string& name, size_t bytes) {
    if (name.size() <= bytes) return name;
    auto lead = [](uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
    bool utf8 = true;
    for (size_t i = 0; i < name.size() && utf8;) {
        const uint8_t c = uint8_t(name[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > name.size()) utf8 = false;
        for (size_t k = 1; k < n && utf8; ++k) utf8 = (uint8_t(name[i + k]) >> 6) == 2;
        i += n ? n : 1;
    }
    size_t end = 0;
    for (size_t i = 0; i < name.size();) {
        const uint8_t c = uint8_t(name[i]);
        size_t n = 1;
        if (utf8)
            n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        else if (lead(c) && i + 1 < name.size())
            n = 2;
        if (i + n > bytes) break;
        i += n;
        end = i;
    }
    return name.substr(0, end);
}

} // namespace

std::string VersionFolderName(const std::string& showFile) {
    std::string name = FileNameOf(showFile);
    if (EndsWithOwnExtension(name)) {
        std::string stem = name.substr(0, name.size() - ShowExtensionBytes);
        if (stem != UnsavedFolder && !HasShowExtension(stem)) name = stem;
    }
    if (name.empty() || name[0] == '.') return std::string();
    return name;
}

std::string RestoredName(const std::string& folderName, const std::string& versionFile) {
    std::string name = folderName;
    if (HasShowExtension(name)) name.resize(name.size() - ShowExtensionBytes);
    std::string stem = versionFile.size() > ShowExtensionBytes
                           ? versionFile.substr(0, versionFile.size() - ShowExtensionBytes)
                           : versionFile;
    VersionEntry v;
    if (ParseVersionFile(versionFile, v) && v.utc) stem = v.stamp + "Z"; // the number is no news to a user
    // Room for the counter of a name already taken ("-9999"), so that every restore has a name.
    const size_t tail = 1 + stem.size() + ShowExtensionBytes;
    const size_t room = LongestFileName - 5 > int(tail) ? LongestFileName - 5 - tail : 0;
    return CutName(name, room) + "-" + stem + ShowExtension;
}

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

FileResult KeepUnsavedShow(const std::string& folder, const std::string& fromFile, std::time_t now) {
    std::string name;
    const std::vector<uint8_t> show = MemoryShow();
    FileResult r =
        Keep(folder, UnsavedFolder, Source{show.data(), show.size(), -1}, ShowFileBytes, now, name);
    if (r.ok() && !name.empty()) WriteFromLine(VersionDir(folder, UnsavedFolder), FromFileOf(name), fromFile);
    return r;
}

FileResult WriteCurrentSnapshot(const std::string& folder, const std::string& fromFile) {
    if (FileResult r = MakeVersionDir(folder, UnsavedFolder); !r.ok()) return r;
    const std::string dir = VersionDir(folder, UnsavedFolder);
    // The lock first: a snapshot is never without the lock that tells its session is running.
    if (FileResult r = HoldSessionLock(dir); !r.ok()) return r;
    std::string name;
    const std::vector<uint8_t> show = MemoryShow();
    const std::string stem = session.name.substr(0, session.name.size() - ShowExtensionBytes);
    FileResult r = WriteInto(dir, Source{show.data(), show.size(), -1}, stem, ShowExtension, true, name);
    if (r.ok()) WriteFromLine(dir, FromFileOf(session.name), fromFile);
    return r;
}

void RemoveCurrentSnapshot(const std::string& folder) {
    const Session& s = ThisSession();
    const std::string dir = VersionDir(folder, UnsavedFolder);
    ::unlink(Join(dir, s.name).c_str());
    ::unlink(Join(dir, FromFileOf(s.name)).c_str());
    if (session.lockFd.open() && session.lockPath == Join(dir, LockFileOf(s.name))) {
        ::unlink(session.lockPath.c_str()); // the snapshot went first: no snapshot is left unlocked
        session.lockFd.Reset();
    }
}

std::string CurrentSnapshotName() {
    return ThisSession().name;
}

FileResult HoldShowFolder(const std::string& folder) {
    ThisSession();
    session.heldFolder.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!session.heldFolder.open()) return Fail(errno, folder);
    if (::flock(session.heldFolder, LOCK_SH | LOCK_NB) != 0) return Fail(errno, folder);
    return {};
}

void EndVersionsSession() {
    session = Session{};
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

bool FindVersion(const std::string& showFolder, const std::string& given, VersionEntry& found) {
    std::string rest = given;
    while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
    const std::string prefix = std::string(VersionsFolder) + "/";
    if (rest.rfind(prefix, 0) == 0) rest.erase(0, prefix.size());
    std::string folder, file;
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
    for (const VersionEntry& v : Scan(showFolder, folder, true))
        if (v.fileName == file) {
            found = v;
            return true;
        }
    return false;
}

std::vector<Recovery> RecoverSnapshots(const std::string& showFolder) {
    std::vector<Recovery> done;
    const std::string dir = VersionDir(showFolder, UnsavedFolder);
    for (VersionEntry& v : Scan(showFolder, UnsavedFolder, true)) {
        if (v.snapshot != SnapshotState::Gone) continue;
        // Held through the restore: a start beside this one leaves the snapshot to it.
        HeldLock lock;
        const bool legacy = v.fileName == CurrentSnapshot;
        if (!(legacy ? FolderFree(showFolder, lock) : SessionGone(dir, v.fileName, lock, true))) continue;
        struct stat st {};
        if (::stat(Join(dir, v.fileName).c_str(), &st) != 0) continue; // dealt with meanwhile
        if (legacy) { // named, as it was, by the local time of its last write
            std::tm local{};
            localtime_r(&v.when, &local);
            char text[32];
            std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
            v.stamp = text;
        }
        Recovery r;
        r.snapshot = v.path;
        r.result = RestoreVersion(showFolder, v, r.restored);
        if (!r.result.ok()) { // it stays, whole, until a start can bring it back
            done.push_back(r);
            continue;
        }
        // Kept among the unsaved snapshots too, then it is no session's any more.
        const std::string path = Join(dir, v.fileName);
        const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        std::string kept;
        FileResult k = fd.open()
                           ? Keep(showFolder, UnsavedFolder, Source{nullptr, 0, fd}, v.size, v.when, kept)
                           : Fail(errno, path);
        if (k.ok()) {
            if (!kept.empty())
                ::rename(Join(dir, FromFileOf(v.fileName)).c_str(), Join(dir, FromFileOf(kept)).c_str());
            ::unlink(path.c_str());
            ::unlink(Join(dir, FromFileOf(v.fileName)).c_str());
            if (!legacy) ::unlink(Join(dir, LockFileOf(v.fileName)).c_str());
            (void)FlushFolder(dir);
        }
        done.push_back(r);
    }
    return done;
}
