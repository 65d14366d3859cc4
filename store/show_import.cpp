// Copying a show into the show folder through the whole-or-nothing writer.
#include "store/show_import.h"
#include "store/descriptor.h"
#include "store/free_name.h"
#include "store/show_names.h"

#include "engine/firework.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MostImportNames = 999;  // NAME.tov, NAME-2.tov ... NAME-999.tov
constexpr mode_t ImportedMode = 0644; // whatever the umask: the show is the user's to share

// The whole of a regular file when it is exactly one show long.
FileResult ReadWholeShow(const std::string& path, std::vector<uint8_t>& bytes) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.open()) return FileFailure(FileErrorFromErrno(errno, false), errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return FileFailure(FileErrorFromErrno(errno, false), errno);
    if (!S_ISREG(st.st_mode)) return FileFailure(FileError::NotRegular);
    bytes.assign(size_t(ShowFileBytes) + 1, 0); // one byte more tells a longer file
    size_t got = 0;
    if (FileResult r = ReadAt(fd, bytes.data(), bytes.size(), 0, got); !r.ok()) return r;
    if (got != size_t(ShowFileBytes)) return FileResult{FileError::TooShort, std::to_string(got) + " bytes"};
    bytes.resize(got);
    return {};
}

} // namespace

void ImportedName(const std::string& fileName, std::string& stem, std::string& ext) {
    const std::string name = FileNameOf(fileName);
    const bool tov = HasShowExtension(name);
    stem = tov ? name.substr(0, name.size() - ShowExtensionBytes) : name;
    ext = tov ? name.substr(name.size() - ShowExtensionBytes) : ShowExtension;
    if (stem.empty() || stem[0] == '.') stem = "show" + stem; // the file lists leave out hidden files
}

ShowImport ImportShow(const std::string& showFolder, const std::string& source) {
    ShowImport result;
    std::string stem, ext;
    ImportedName(source, stem, ext);
    result.first = stem + ext;

    // Given its own file of the show folder, under the name it has there.
    const std::string given = FileNameOf(source);
    struct stat in {
    }, there{};
    if (::stat(source.c_str(), &in) == 0 && ::stat((showFolder + "/" + given).c_str(), &there) == 0 &&
        in.st_dev == there.st_dev && in.st_ino == there.st_ino) {
        result.outcome = ImportOutcome::AlreadyThere;
        result.name = given;
        return result;
    }

    ReplaceWriter writer;
    result.why = ReplaceBegin(NewFileIn(showFolder, ImportedMode), writer);
    if (!result.why.ok()) {
        result.outcome = ImportOutcome::FolderNotWritable;
        return result;
    }
    std::vector<uint8_t> bytes;
    result.why = ReadWholeShow(source, bytes);
    if (result.why.ok()) result.why = ReplaceWrite(writer, bytes.data(), bytes.size());
    if (!result.why.ok()) {
        ReplaceAbandon(writer);
        result.outcome = ImportOutcome::NotCopied;
        return result;
    }
    FreeName rule{stem, ext};
    rule.mostNames = MostImportNames;
    rule.ignoreCase = true;
    rule.sameBytesDone = true;
    bool sameBytes = false;
    result.why = ReplaceCommitUnderFreeName(writer, rule, result.name, sameBytes);
    if (!result.why.ok()) {
        result.outcome = writer.onDisk && !writer.named && result.why.sysError == EEXIST
                             ? ImportOutcome::NoFreeName
                             : ImportOutcome::NotCopied;
        return result;
    }
    result.outcome = sameBytes ? ImportOutcome::SameBytes : ImportOutcome::Copied;
    return result;
}
