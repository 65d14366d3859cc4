// Bringing back the unsaved edits of sessions that ended without removing their snapshots (a crash,
// a power cut): each becomes a show file of the show folder and is kept among the unsaved snapshots.
#include "store/descriptor.h"
#include "store/free_name.h"
#include "store/show_file.h"
#include "store/show_names.h"
#include "store/show_versions.h"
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

using namespace version_folder;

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
