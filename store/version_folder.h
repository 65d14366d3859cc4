// What the versions, the sessions' snapshots and their recovery share: the paths and names in the
// versions folder, its writer and its locks. Only the store's own files include it.
#pragma once

#include "store/descriptor.h"
#include "store/file_result.h"
#include "store/show_versions.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace version_folder {

inline constexpr char SessionPrefix[] = "current-"; // a session's snapshot: current-SESSION.tov

// Bytes to write: a buffer, or a whole open file read from its start.
struct Source {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int fd = -1;
};

// An exclusive lock on a file or folder, let go when its descriptor closes itself.
using HeldLock = UniqueFd;

// A failure at `where`, in the system's words for `e`.
FileResult Fail(int e, const std::string& where);
// `name` in `dir` ("." or nothing: the name alone).
std::string Join(const std::string& dir, const std::string& name);
// .versions/NAME of the show folder.
std::string VersionDir(const std::string& showFolder, const std::string& folderName);
// The extension exactly as this program writes it (a show's name may carry it in any case).
bool EndsWithOwnExtension(const std::string& s);
// "YYYYMMDD-HHMMSS" of `t` in UTC.
std::string UtcStamp(std::time_t t);
// The time a stamp "YYYYMMDD-HHMMSS" names, in UTC or in local time.
std::time_t StampTime(const std::string& stamp, bool utc);
// A version folder's name as the folder holds it: no path, nothing hidden.
bool PlainFolderName(const std::string& name);
// "YYYYMMDD-HHMMSSZ-N.tov" (the present names) or "YYYYMMDD-HHMMSS[-N].tov" (of earlier versions).
bool ParseVersionFile(const std::string& f, VersionEntry& v);
// Older names first (by their local stamp and counter, as they were ordered), then the present ones
// by their number, which never goes back whatever the clock does.
bool Before(const VersionEntry& a, const VersionEntry& b);
// Makes .versions and its folder `folderName`; a failure names the folder that failed.
FileResult MakeVersionDir(const std::string& showFolder, const std::string& folderName);
// Writes `s` into `dir` as stem + ext (with `tries` 1: that name or nothing; else stem-2 + ext ...
// when taken), or, with `replace`, over stem + ext. `name` receives the name used.
FileResult WriteInto(const std::string& dir, const Source& s, const std::string& stem, const char* ext,
                     bool replace, std::string& name, int tries = 9999);
// The .from file beside a version: the show file its edits were made on.
std::string FromFileOf(const std::string& versionFile);
// The versions in one folder, oldest first; the sessions' snapshots (last) only when asked for.
std::vector<VersionEntry> Scan(const std::string& showFolder, const std::string& folderName,
                               bool withSnapshots);
// Keeps `s` as the newest version of the folder, under the folder's lock (see KeepLocked).
FileResult Keep(const std::string& showFolder, const std::string& folderName, const Source& s, long long size,
                std::time_t now, std::string& name);
// The .lock file beside a session's snapshot, which the session holds while it runs.
std::string LockFileOf(const std::string& snapshotFile);
// "current-SESSION.tov".
bool IsSessionSnapshot(const std::string& f);
// True when the session that wrote `snapshot` (in `dir`) is gone: its lock is free, and now held by
// `lock` until the snapshot is dealt with. A snapshot without a lock file has no session; `make`
// makes one to hold.
bool SessionGone(const std::string& dir, const std::string& snapshot, HeldLock& lock, bool make);
// True when no session of an earlier program holds the show folder (they kept one current.tov);
// `lock` then holds it.
bool FolderFree(const std::string& showFolder, HeldLock& lock);
// The show in memory as a show file's bytes.
std::vector<uint8_t> MemoryShow();
// Writes the .from line `fromFile` beside a snapshot; a failure is left unsaid (see there).
void WriteFromLine(const std::string& dir, const std::string& fromName, const std::string& fromFile);

} // namespace version_folder
