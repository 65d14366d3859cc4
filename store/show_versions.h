// Old and unsaved shows kept in the show folder's hidden folder ".versions", so that neither a save
// over the wrong file nor a discard of unsaved edits loses a design for good.
#pragma once

#include "store/file_result.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

//   .versions/NAME/YYYYMMDD-HHMMSS.tov     the bytes a save replaced ("-2", "-3" ... within one second)
//   .versions/unsaved/YYYYMMDD-HHMMSS.tov  edits that were about to be discarded
//   .versions/unsaved/current.tov          the unsaved edits of the running session
//   .versions/unsaved/*.from               the show file those edits were made on (one line)
constexpr int VersionsKept = 50;           // per folder, the newest
constexpr int CurrentSnapshotSeconds = 30; // longest stretch of editing current.tov may miss
extern const char* const VersionsFolder;   // ".versions"
extern const char* const UnsavedFolder;    // "unsaved"
extern const char* const CurrentSnapshot;  // "current.tov"

// The version folder of a show file: its name without ".tov". "unsaved.tov" keeps its extension so
// that its versions never mix with the unsaved edits. Empty when the name can have none.
std::string VersionFolderName(const std::string& showFile);
// "NAME-YYYYMMDD-HHMMSS.tov" for a version file name of folder NAME.
std::string RestoredName(const std::string& folderName, const std::string& versionFile);

// Before a save replaces `path`: keeps the file's present bytes in the version folder beside it,
// unless those very bytes are kept already, then keeps the newest VersionsKept. No file at `path` is
// nothing to keep. Any failure means the save must not go ahead.
FileResult KeepPreviousVersion(const std::string& path, std::time_t now);

// The show in memory as an unsaved snapshot of the show folder `folder`, made on `fromFile`.
FileResult KeepUnsavedShow(const std::string& folder, const std::string& fromFile, std::time_t now);
// The show in memory as current.tov (replacing the previous one) and its .from line.
FileResult WriteCurrentSnapshot(const std::string& folder, const std::string& fromFile);
void RemoveCurrentSnapshot(const std::string& folder);

// A running session holds a shared lock on its show folder, so that a start beside it does not take
// its current.tov for the leftover of a crash. False when the folder cannot be locked.
bool HoldShowFolder(const std::string& folder);

struct VersionEntry {
    std::string folderName; // NAME, or "unsaved"
    std::string fileName;   // "20261220-101500.tov", "20261220-101500-2.tov", "current.tov"
    std::string path;       // relative to the show folder: ".versions/NAME/FILE"
    std::string stamp;      // "YYYYMMDD-HHMMSS"; for current.tov its modification time
    int counter = 1;        // 1, 2, ... within one second
    long long size = 0;     // bytes
};

// The versions of one folder (all folders when `folderName` is empty), oldest first.
std::vector<VersionEntry> ListVersions(const std::string& showFolder, const std::string& folderName);
// The show file a version is compared with: NAME.tov, or the file an unsaved snapshot was made on.
std::string VersionOrigin(const std::string& showFolder, const VersionEntry& v);

// Copies a version into the show folder as RestoredName (a counter added when that name is taken),
// never over an existing file. `restored` receives the new file's name.
FileResult RestoreVersion(const std::string& showFolder, const VersionEntry& v, std::string& restored);
// Finds a version by the path `--versions` prints (or the same without ".versions/").
bool FindVersion(const std::string& showFolder, const std::string& given, VersionEntry& found);

// At start-up: a current.tov that no running session holds is restored as a show file and kept
// among the unsaved snapshots. `restored` stays empty when there was nothing to do.
FileResult RecoverCurrentSnapshot(const std::string& showFolder, std::string& restored);
