// The sessions' snapshots of unsaved edits and their locks: each running program writes its own
// current-SESSION.tov with its .from line and holds its .lock, so that a start beside it knows the
// snapshot is still in use; and the snapshots of edits about to be discarded.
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

namespace version_folder {

std::string LockFileOf(const std::string& snapshotFile) {
    return snapshotFile.substr(0, snapshotFile.size() - ShowExtensionBytes) + ".lock";
}

bool IsSessionSnapshot(const std::string& f) {
    return f.rfind(SessionPrefix, 0) == 0 && f.size() > std::strlen(SessionPrefix) + ShowExtensionBytes &&
           EndsWithOwnExtension(f);
}

bool SessionGone(const std::string& dir, const std::string& snapshot, HeldLock& lock, bool make) {
    const std::string path = Join(dir, LockFileOf(snapshot));
    lock.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (make ? O_CREAT : 0), 0666);
    if (lock.fd < 0) return errno == ENOENT;
    return ::flock(lock.fd, LOCK_EX | LOCK_NB) == 0;
}

bool FolderFree(const std::string& showFolder, HeldLock& lock) {
    lock.fd = ::open(showFolder.empty() ? "." : showFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return lock.fd >= 0 && ::flock(lock.fd, LOCK_EX | LOCK_NB) == 0;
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

} // namespace version_folder

namespace {

using namespace version_folder;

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

} // namespace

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
