// The per-user show folder and its standard files.
#include "store/show_folder.h"
#include "store/descriptor.h"
#include "store/file_replace.h"
#include "store/show_names.h"

#include "engine/firework.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t StandardFileMode = 0644; // whatever the umask: the standard files are for reading
constexpr int EarlierCopySuffix = 6;      // ".NAME." then six letters or digits, as mktemp made them

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// The whole of a regular file (a link to one too).
FileResult ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!in.open() || ::fstat(in.fd, &st) != 0) return FileFailure(FileErrorFromErrno(errno, false), errno);
    if (!S_ISREG(st.st_mode)) return FileFailure(FileKindError(st.st_mode));
    bytes.resize(size_t(st.st_size));
    size_t n = 0;
    if (FileResult r = ReadAt(in.fd, bytes.data(), bytes.size(), 0, n); !r.ok()) return r;
    bytes.resize(n); // a file that shrank meanwhile is copied as it now is
    return {};
}

// True when the regular file `path` holds the first bytes of `bytes` and nothing else.
bool HoldsStartOf(const std::string& path, const std::vector<uint8_t>& bytes) {
    UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    struct stat st {};
    if (!in.open() || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size < 0 || size_t(st.st_size) > bytes.size()) return false;
    std::vector<uint8_t> there(size_t(st.st_size) + 1); // one byte more tells a longer file
    size_t n = 0;
    return ReadAt(in.fd, there.data(), there.size(), 0, n).ok() && off_t(n) == st.st_size &&
           std::memcmp(there.data(), bytes.data(), n) == 0;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// ".NAME.XXXXXX": the temporary copy of NAME an earlier launcher made with mktemp.
bool IsEarlierCopyName(const std::string& entry, const std::string& name) {
    if (entry.size() != 1 + name.size() + 1 + EarlierCopySuffix || entry[0] != '.') return false;
    if (entry.compare(1, name.size(), name) != 0 || entry[1 + name.size()] != '.') return false;
    return std::all_of(entry.end() - EarlierCopySuffix, entry.end(), IsLetterOrDigit);
}

// Those copies die with a killed launcher. One that holds nothing but the start of the standard
// file's bytes loses nothing when removed, whoever made it; any other file of such a name stays.
void RemoveEarlierCopies(const std::string& showFolder, const std::vector<std::string>& entries,
                         const std::string& name, const std::vector<uint8_t>& bytes) {
    for (const std::string& entry : entries) {
        if (!IsEarlierCopyName(entry, name)) continue;
        const std::string path = showFolder + "/" + entry;
        if (HoldsStartOf(path, bytes)) ::unlink(path.c_str());
    }
}

StandardFileRefresh Refresh(const std::string& source, const std::string& showFolder, const std::string& name,
                            const std::vector<std::string>& entries) {
    StandardFileRefresh done;
    done.name = name;
    const std::string target = showFolder + "/" + name;
    struct stat there {};
    const bool exists = ::lstat(target.c_str(), &there) == 0;
    struct stat followed {};
    const bool present = ::stat(target.c_str(), &followed) == 0; // a link to nothing is not there
    const bool regular = present && S_ISREG(followed.st_mode);
    if (name != StandardShowFile && HasShowExtension(name) && present) {
        done.outcome = RefreshOutcome::UsersShow;
        return done;
    }
    std::vector<uint8_t> bytes;
    if (done.why = ReadWhole(source, bytes); !done.why.ok()) {
        done.outcome = RefreshOutcome::NotRefreshed;
        return done;
    }
    RemoveEarlierCopies(showFolder, entries, name, bytes);
    if (regular && HoldsSameBytes(target, bytes.data(), bytes.size())) return done;
    done.replacesOddFile = exists && !regular && !(present && S_ISDIR(followed.st_mode));

    // The name itself is replaced, never what a link there points at: the show folder is ours.
    ReplaceTarget to;
    to.path = target;
    to.dir = showFolder;
    to.exists = exists;
    to.mode = StandardFileMode;
    ReplaceWriter writer;
    done.why = ReplaceBegin(to, writer);
    if (!done.why.ok()) {
        done.outcome = done.why.error == FileError::NotWritable ? RefreshOutcome::FolderNotWritable
                                                                : RefreshOutcome::NotRefreshed;
        return done;
    }
    done.why = ReplaceWrite(writer, bytes.data(), bytes.size());
    if (done.why.ok()) done.why = ReplaceCommit(writer);
    ReplaceAbandon(writer);
    done.outcome = done.why.ok() ? RefreshOutcome::Copied : RefreshOutcome::NotRefreshed;
    return done;
}

} // namespace

std::string ShowFolderFor(const char* xdgDataHome, const char* home) {
    if (IsAbsolute(xdgDataHome)) return std::string(xdgDataHome) + "/velmora";
    if (IsAbsolute(home)) return std::string(home) + "/.local/share/velmora";
    return std::string();
}

FileResult MakeShowFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0777) != 0) {
            const int e = errno;
            if (e != EEXIST && !IsFolder(part)) return FileFailure(FileErrorFromErrno(e, true), e);
        }
        if (slash == std::string::npos) break;
    }
    if (!IsFolder(folder)) return FileFailure(FileError::NotWritable, ENOTDIR);
    return {};
}

std::vector<StandardFileRefresh> RefreshStandardFiles(const std::string& shareDir,
                                                      const std::string& showFolder) {
    // An installation folder that cannot be read has no files to refresh; a show folder that
    // cannot be read has no earlier copies to tidy.
    std::vector<std::string> names, entries;
    (void)FolderNames(shareDir, names);
    std::sort(names.begin(), names.end());
    (void)FolderNames(showFolder, entries);
    std::vector<StandardFileRefresh> refreshed;
    for (const std::string& name : names) {
        const std::string source = shareDir + "/" + name;
        struct stat st {};
        if (name[0] == '.' || ::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        refreshed.push_back(Refresh(source, showFolder, name, entries));
    }
    return refreshed;
}
