// Old and unsaved shows kept in the show folder's hidden folder ".versions", so that neither a save
// over the wrong file nor a discard of unsaved edits loses a design for good.
#pragma once

#include "store/file_result.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

//   .versions/NAME/YYYYMMDD-HHMMSSZ-N.tov     the bytes a save replaced, when (UTC) and N-th in order
//   .versions/unsaved/YYYYMMDD-HHMMSSZ-N.tov  edits that were about to be discarded
//   .versions/unsaved/*.from                  the show file those edits were made on (one line)
//   .versions/unsaved/current-SESSION.tov     the unsaved edits of one session, with its .from and
//                                             its .lock, which the session holds while it runs
// Earlier versions of the program named versions by local time (YYYYMMDD-HHMMSS.tov, -2, -3 ...
// within one second) and kept one current.tov for every session; those are still listed, restored
// and pruned, as older than every version named by the rule above.
constexpr int VersionsKept = 50;           // per folder, the newest
constexpr int CurrentSnapshotSeconds = 30; // longest stretch of editing a session's snapshot may miss
extern const char* const VersionsFolder;   // ".versions"
extern const char* const UnsavedFolder;    // "unsaved"
extern const char* const CurrentSnapshot;  // "current.tov", of earlier versions of the program
// The environment variable in which the launcher tells the program the names of the unsaved edits
// it brought back into the show folder, one a line.
inline constexpr char RestoredNamesVariable[] = "VELMORA_RESTORED";

// The version folder of a show file: its name without ".tov". "unsaved.tov" keeps its extension so
// that its versions never mix with the unsaved edits. Empty when the name can have none.
std::string VersionFolderName(const std::string& showFile);
// "NAME-YYYYMMDD-HHMMSSZ.tov" for a version file name of folder NAME, NAME shortened where the whole
// name would not fit in a file name.
std::string RestoredName(const std::string& folderName, const std::string& versionFile);

// Before a save replaces `path`: keeps the file's present bytes in the version folder beside it as
// the newest version (a version that holds those very bytes already becomes the newest), then keeps
// the newest VersionsKept. No file at `path` is nothing to keep. Any failure means the save must not
// go ahead.
FileResult KeepPreviousVersion(const std::string& path, std::time_t now);

// 保存 and 新保存 over a file: under the show's own lock, its present bytes are kept and then the show
// in memory replaces it, so that two programs saving one show close together each find their
// replaced state kept. `kept` fails when the old bytes could not be kept (nothing was written).
struct SaveResult {
    FileResult kept, written;
    bool ok() const { return kept.ok() && written.ok(); }
};
SaveResult SaveShowKeepingVersion(const std::string& path, std::time_t now);
// For tests: runs between keeping the old bytes and writing the new ones (a slow disk).
extern void (*BetweenKeepAndWrite)();

// The show in memory as an unsaved snapshot of the show folder `folder`, made on `fromFile`.
FileResult KeepUnsavedShow(const std::string& folder, const std::string& fromFile, std::time_t now);
// The show in memory as this session's snapshot (replacing its previous one) with its .from line.
// The first one takes the session's lock, held until RemoveCurrentSnapshot or the end of the process.
FileResult WriteCurrentSnapshot(const std::string& folder, const std::string& fromFile);
// Removes this session's snapshot; another session's is never touched.
void RemoveCurrentSnapshot(const std::string& folder);
// The file name of this session's snapshot: "current-YYYYMMDD-HHMMSSZ-PID.tov".
std::string CurrentSnapshotName();

// A running session holds a shared lock on its show folder, so that a start beside it does not take
// the current.tov of an earlier version of the program for the leftover of a crash. Fails when the
// folder cannot be opened or locked.
FileResult HoldShowFolder(const std::string& folder);
// Ends this session in memory: its locks are let go and the next session begins afresh (a new name
// by the clock of its first use). Its files stay as they are; a snapshot left behind then counts as
// a session's that is gone. The program's one reset calls it.
void EndVersionsSession();

enum class SnapshotState {
    None,    // a version, or a snapshot of discarded edits
    Running, // a session's unsaved edits, the session still running
    Gone,    // the same of a session that ended without removing them: brought back at the next start
};

struct VersionEntry {
    std::string folderName; // NAME, or "unsaved"
    std::string fileName;   // "20261220-101500Z-7.tov", "20261220-101500-2.tov", "current-….tov"
    std::string path;       // relative to the show folder: ".versions/NAME/FILE"
    std::string stamp;      // "YYYYMMDD-HHMMSS" as named; for a session's snapshot its modification time
    bool utc = false;       // the stamp is UTC (named by the present rule); else local time
    std::time_t when = 0;   // when it was replaced (or, for a session's snapshot, last written)
    long long order = 0;    // its place in the folder's order: N of the present names, the counter of older
    long long size = 0;     // bytes
    SnapshotState snapshot = SnapshotState::None;
};

// The versions of one folder (all folders when `folderName` is empty), oldest first; sessions'
// snapshots last. A folder name that is not a plain name of the versions folder has none.
std::vector<VersionEntry> ListVersions(const std::string& showFolder, const std::string& folderName);
// The show file a version is compared with: NAME.tov, or the file an unsaved snapshot was made on.
std::string VersionOrigin(const std::string& showFolder, const VersionEntry& v);

// Copies a version into the show folder as RestoredName (a counter added when that name is taken),
// never over an existing file. `restored` receives the new file's name.
FileResult RestoreVersion(const std::string& showFolder, const VersionEntry& v, std::string& restored);
// A show file of the show folder that holds exactly the bytes of `v` (a restore made before), or "".
std::string CopyInShowFolder(const std::string& showFolder, const VersionEntry& v);
// The version folder and file name a path names: the path `--versions` prints (or the same without
// ".versions/"), or any path, absolute or relative, that leads into the show folder's .versions.
bool VersionPathParts(const std::string& showFolder, const std::string& given, std::string& folder,
                      std::string& file);
// Finds a version by the path `--versions` prints (or the same without ".versions/"), or by any
// path, absolute or relative, that leads to a version of the show folder.
bool FindVersion(const std::string& showFolder, const std::string& given, VersionEntry& found);

// At start-up: every snapshot of a session that is gone is restored as a show file and kept among
// the unsaved snapshots; a running session's is left alone. A snapshot that cannot be restored (a
// full disk) stays as it is, for the next start.
struct Recovery {
    std::string snapshot; // its path, relative to the show folder
    std::string restored; // the show file made, when it could be
    FileResult result;
};
std::vector<Recovery> RecoverSnapshots(const std::string& showFolder);
