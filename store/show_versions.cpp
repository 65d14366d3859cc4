// Keeping versions. Every file goes through the whole-or-nothing writer: written to a temporary file
// in its folder, synced, and linked under a name that is free at that moment (never over an existing
// file), then the folder is synced.
#include "store/show_versions.h"
#include "store/file_replace.h"

#include "engine/globals.h"
#include "engine/show_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const VersionsFolder = ".versions";
const char* const UnsavedFolder = "unsaved";
const char* const CurrentSnapshot = "current.tov";

namespace {

const char* const CurrentFrom = "current.from";
constexpr int StaleTemporarySeconds = 3600; // a temporary file this old belongs to no running write

FileError FromErrno(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::NotWritable;
    case EISDIR:
        return FileError::IsDirectory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::DiskFull;
    default:
        return FileError::Other;
    }
}

FileResult Fail(int e, const std::string& where) {
    return FileResult{FromErrno(e), where + ": " + std::strerror(e)};
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir == "." ? name : dir + "/" + name;
}

bool EndsWith(const std::string& s, const char* tail, bool ignoreCase) {
    const size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i], b = tail[i];
        if (ignoreCase && a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string Stamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// "YYYYMMDD-HHMMSS.tov" or "YYYYMMDD-HHMMSS-N.tov".
bool ParseVersionFile(const std::string& f, std::string& stamp, int& counter) {
    if (f.size() < 19 || !EndsWith(f, ".tov", false)) return false;
    for (int i = 0; i < 15; ++i)
        if (i == 8 ? f[size_t(i)] != '-' : (f[size_t(i)] < '0' || f[size_t(i)] > '9')) return false;
    const std::string rest = f.substr(15, f.size() - 19);
    counter = 1;
    if (!rest.empty()) {
        if (rest[0] != '-' || rest.size() < 2 || rest.size() > 7) return false;
        counter = 0;
        for (size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] < '0' || rest[i] > '9') return false;
            counter = counter * 10 + (rest[i] - '0');
        }
        if (counter < 2) return false;
    }
    stamp = f.substr(0, 15);
    return true;
}

// Bytes to write: a buffer, or a whole open file read from its start.
struct Source {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int fd = -1;
};

FileResult WriteSource(ReplaceWriter& out, const Source& s) {
    if (s.fd < 0) return ReplaceWrite(out, s.bytes, s.size);
    static uint8_t buf[65536];
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(s.fd, buf, sizeof buf, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileFailure(FileError::NotReadable, errno);
        }
        if (n == 0) return {};
        if (FileResult r = ReplaceWrite(out, buf, size_t(n)); !r.ok()) return r;
        at += n;
    }
}

bool SameBytes(const Source& s, long long sourceSize, const std::string& path, long long size) {
    return size == sourceSize && HoldsSameBytes(path, s.fd, s.bytes, s.size);
}

int MakeFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// A failure of the writer as this module words every failure: what it concerns, and why.
FileResult At(const FileResult& r, const std::string& where) {
    return r.sysError ? Fail(r.sysError, where) : FileResult{r.error, where + ": " + r.detail};
}

// Writes `s` into `dir` as stem + ext (or stem-2 + ext, stem-3 + ext ... when taken), or, with
// `replace`, over stem + ext. `name` receives the name used.
FileResult WriteInto(const std::string& dir, const Source& s, const std::string& stem, const char* ext,
                     bool replace, std::string& name) {
    ReplaceTarget target = NewFileIn(dir.empty() ? "." : dir, CreationMode());
    name = stem + ext;
    if (replace) target.path = Join(dir, name);
    ReplaceWriter writer;
    FileResult r = ReplaceBegin(target, writer);
    if (r.ok()) r = WriteSource(writer, s);
    if (r.ok() && replace) r = ReplaceCommit(writer);
    bool sameBytes = false;
    if (r.ok() && !replace) r = ReplaceCommitUnderFreeName(writer, FreeName{stem, ext}, name, sameBytes);
    if (r.ok()) return {};
    ReplaceAbandon(writer);
    // Writing and flushing fail at the folder; a name that could not be had, at the name.
    return At(r, writer.onDisk && !writer.named ? Join(dir, name) : dir);
}

std::string FromFileOf(const std::string& versionFile) {
    return versionFile.substr(0, versionFile.size() - 4) + ".from";
}

// The versions in one folder, oldest first; current.tov (last) only when asked for.
std::vector<VersionEntry> Scan(const std::string& showFolder, const std::string& folderName,
                               bool withCurrent) {
    std::vector<VersionEntry> list;
    const std::string dir = Join(Join(showFolder, VersionsFolder), folderName);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return list;
    VersionEntry current;
    bool haveCurrent = false;
    std::time_t stale = std::time(nullptr) - StaleTemporarySeconds;
    while (dirent* e = ::readdir(d)) {
        const std::string f = e->d_name;
        struct stat st {};
        if (::stat(Join(dir, f).c_str(), &st) != 0) continue;
        if (f.rfind(".tmp-", 0) == 0) {
            if (S_ISREG(st.st_mode) && st.st_mtime < stale) ::unlink(Join(dir, f).c_str());
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        VersionEntry v;
        v.folderName = folderName;
        v.fileName = f;
        v.path = Join(Join(VersionsFolder, folderName), f);
        v.size = st.st_size;
        if (ParseVersionFile(f, v.stamp, v.counter)) {
            list.push_back(v);
        } else if (withCurrent && folderName == UnsavedFolder && f == CurrentSnapshot) {
            v.stamp = Stamp(st.st_mtime);
            v.counter = 0;
            current = v;
            haveCurrent = true;
        }
    }
    ::closedir(d);
    std::sort(list.begin(), list.end(), [](const VersionEntry& a, const VersionEntry& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.counter < b.counter;
    });
    if (haveCurrent) list.push_back(current);
    return list;
}

void Prune(const std::string& showFolder, const std::string& folderName) {
    std::vector<VersionEntry> list = Scan(showFolder, folderName, false);
    const std::string dir = Join(Join(showFolder, VersionsFolder), folderName);
    for (size_t i = 0; i + VersionsKept < list.size(); ++i) {
        ::unlink(Join(dir, list[i].fileName).c_str());
        ::unlink(Join(dir, FromFileOf(list[i].fileName)).c_str());
    }
}

// Keeps `s` in the folder unless the same bytes are kept there already.
FileResult Keep(const std::string& showFolder, const std::string& folderName, const Source& s, long long size,
                std::time_t now, std::string& name) {
    name.clear();
    const std::string versions = Join(showFolder, VersionsFolder);
    const std::string dir = Join(versions, folderName);
    if (int e = MakeFolder(versions)) return Fail(e, versions);
    if (int e = MakeFolder(dir)) return Fail(e, dir);
    RemoveStaleTemporaries(dir); // of a write killed on a file system without unnamed files
    for (const VersionEntry& v : Scan(showFolder, folderName, false))
        if (SameBytes(s, size, Join(dir, v.fileName), v.size)) return {};
    FileResult r = WriteInto(dir, s, Stamp(now), ".tov", false, name);
    if (!r.ok()) return r;
    Prune(showFolder, folderName);
    return {};
}

uint8_t* MemoryShow() {
    static uint8_t buf[ShowFileBytes];
    EncodeShow(ShowHeader, Fireworks, buf);
    return buf;
}

void WriteFromLine(const std::string& dir, const std::string& fromName, const std::string& fromFile) {
    const std::string line = fromFile + "\n";
    Source s{reinterpret_cast<const uint8_t*>(line.data()), line.size(), -1};
    std::string name;
    // Only the versions table reads it; a snapshot without it is still whole.
    (void)WriteInto(dir, s, fromName.substr(0, fromName.size() - 5), ".from", true, name);
}

} // namespace

std::string VersionFolderName(const std::string& showFile) {
    std::string name = FileNameOf(showFile);
    if (EndsWith(name, ".tov", false)) {
        std::string stem = name.substr(0, name.size() - 4);
        if (stem != UnsavedFolder && !EndsWith(stem, ".tov", true)) name = stem;
    }
    if (name.empty() || name[0] == '.') return std::string();
    return name;
}

std::string RestoredName(const std::string& folderName, const std::string& versionFile) {
    std::string name = folderName;
    if (EndsWith(name, ".tov", true)) name.resize(name.size() - 4);
    const std::string stem =
        versionFile.size() > 4 ? versionFile.substr(0, versionFile.size() - 4) : versionFile;
    return name + "-" + stem + ".tov";
}

FileResult KeepPreviousVersion(const std::string& path, std::time_t now) {
    // What the writer refuses (a folder, a dangling link, a read-only file) is not replaced either.
    ReplaceTarget target;
    if (!FindReplaceTarget(path, target, false).ok() || !target.exists) return {};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Nothing there to lose; a name the writer cannot use is the writer's to report.
        if (errno == ENOENT || errno == ENOTDIR || errno == EISDIR || errno == ENXIO) return {};
        int e = errno;
        return FileResult{FileError::NotReadable, path + ": " + std::strerror(e)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    const std::string folderName = VersionFolderName(path);
    if (folderName.empty()) {
        ::close(fd);
        return FileResult{FileError::Other, path + ": no version folder for this name"};
    }
    std::string name;
    FileResult r = Keep(FolderOf(path), folderName, Source{nullptr, 0, fd}, st.st_size, now, name);
    ::close(fd);
    return r;
}

FileResult KeepUnsavedShow(const std::string& folder, const std::string& fromFile, std::time_t now) {
    std::string name;
    FileResult r =
        Keep(folder, UnsavedFolder, Source{MemoryShow(), ShowFileBytes, -1}, ShowFileBytes, now, name);
    if (r.ok() && !name.empty())
        WriteFromLine(Join(Join(folder, VersionsFolder), UnsavedFolder), FromFileOf(name), fromFile);
    return r;
}

FileResult WriteCurrentSnapshot(const std::string& folder, const std::string& fromFile) {
    const std::string versions = Join(folder, VersionsFolder);
    const std::string dir = Join(versions, UnsavedFolder);
    if (int e = MakeFolder(versions)) return Fail(e, versions);
    if (int e = MakeFolder(dir)) return Fail(e, dir);
    std::string name;
    FileResult r = WriteInto(dir, Source{MemoryShow(), ShowFileBytes, -1}, "current", ".tov", true, name);
    if (r.ok()) WriteFromLine(dir, CurrentFrom, fromFile);
    return r;
}

void RemoveCurrentSnapshot(const std::string& folder) {
    const std::string dir = Join(Join(folder, VersionsFolder), UnsavedFolder);
    ::unlink(Join(dir, CurrentSnapshot).c_str());
    ::unlink(Join(dir, CurrentFrom).c_str());
}

bool HoldShowFolder(const std::string& folder) {
    static int held = -1;
    if (held >= 0) ::close(held);
    held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held < 0) return false;
    return ::flock(held, LOCK_SH | LOCK_NB) == 0;
}

std::vector<VersionEntry> ListVersions(const std::string& showFolder, const std::string& folderName) {
    if (!folderName.empty()) return Scan(showFolder, folderName, true);
    std::vector<std::string> folders;
    const std::string versions = Join(showFolder, VersionsFolder);
    if (DIR* d = ::opendir(versions.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string f = e->d_name;
            struct stat st {};
            if (f.empty() || f[0] == '.' || ::stat(Join(versions, f).c_str(), &st) != 0 ||
                !S_ISDIR(st.st_mode))
                continue;
            folders.push_back(f);
        }
        ::closedir(d);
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
        return EndsWith(v.folderName, ".tov", true) ? v.folderName : v.folderName + ".tov";
    const std::string from =
        Join(Join(Join(showFolder, VersionsFolder), UnsavedFolder), FromFileOf(v.fileName));
    int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    uint8_t buf[512];
    ssize_t n = ::pread(fd, buf, sizeof buf, 0); // one line of a small file: a short read is its end
    ::close(fd);
    if (n <= 0) return std::string();
    std::string line(reinterpret_cast<const char*>(buf), size_t(n));
    line = line.substr(0, line.find('\n'));
    // Only a plain name of the show folder: the line must not lead the table out of it.
    if (line.empty() || line.find('/') != std::string::npos || line[0] == '.') return std::string();
    return line;
}

FileResult RestoreVersion(const std::string& showFolder, const VersionEntry& v, std::string& restored) {
    restored.clear();
    const std::string source = Join(showFolder, v.path);
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int e = errno;
        return FileResult{e == ENOENT ? FileError::Missing : FileError::NotReadable,
                          source + ": " + std::strerror(e)};
    }
    const std::string fileName = v.fileName == CurrentSnapshot ? v.stamp + ".tov" : v.fileName;
    std::string name = RestoredName(v.folderName, fileName);
    std::string written;
    FileResult r = WriteInto(showFolder, Source{nullptr, 0, fd}, name.substr(0, name.size() - 4), ".tov",
                             false, written);
    ::close(fd);
    if (r.ok()) restored = written;
    return r;
}

bool FindVersion(const std::string& showFolder, const std::string& given, VersionEntry& found) {
    std::string rest = given;
    while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
    const std::string prefix = std::string(VersionsFolder) + "/";
    if (rest.rfind(prefix, 0) == 0) rest.erase(0, prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0) return false;
    const std::string folder = rest.substr(0, slash), file = rest.substr(slash + 1);
    if (folder[0] == '.' || file.find('/') != std::string::npos) return false;
    for (const VersionEntry& v : Scan(showFolder, folder, true))
        if (v.fileName == file) {
            found = v;
            return true;
        }
    return false;
}

FileResult RecoverCurrentSnapshot(const std::string& showFolder, std::string& restored) {
    restored.clear();
    int lock = ::open(showFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) return {};
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) { // a session is running there: its edits are its own
        ::close(lock);
        return {};
    }
    VersionEntry current;
    std::vector<VersionEntry> list = Scan(showFolder, UnsavedFolder, true);
    const bool found = !list.empty() && list.back().fileName == CurrentSnapshot;
    FileResult r;
    if (found) {
        current = list.back();
        r = RestoreVersion(showFolder, current, restored);
        if (r.ok()) {
            // Keep it among the unsaved snapshots too, then it is no longer the running session's.
            const std::string dir = Join(Join(showFolder, VersionsFolder), UnsavedFolder);
            const std::string path = Join(dir, CurrentSnapshot);
            bool kept = false;
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            for (const VersionEntry& v : list)
                if (fd >= 0 && v.counter > 0 &&
                    SameBytes(Source{nullptr, 0, fd}, current.size, Join(dir, v.fileName), v.size))
                    kept = true;
            if (fd >= 0) ::close(fd);
            if (!kept) {
                std::string name;
                (void)MoveUnderFreeName(path, dir, FreeName{current.stamp, ".tov"}, name);
                if (!name.empty()) {
                    ::rename(Join(dir, CurrentFrom).c_str(), Join(dir, FromFileOf(name)).c_str());
                    kept = true;
                }
                (void)FlushFolder(dir);
                Prune(showFolder, UnsavedFolder);
            }
            if (kept) RemoveCurrentSnapshot(showFolder);
        }
    }
    ::close(lock);
    return r;
}
