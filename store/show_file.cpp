// Show files: a 142-byte header and 100 records of 130 bytes. Their byte layout is the pair of
// tables in show_layout.h; reading and writing here walk those tables.
#include "store/show_file.h"
#include "store/descriptor.h"
#include "store/file_replace.h"

#include "engine/globals.h"
#include "engine/show_layout.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads up to `want` bytes from the start of the file; `got` tells how many came. Only a regular
// file is read: a FIFO or a device could block for ever or never end, so it is named and refused.
// The open itself does not block (a FIFO with no writer would hold it for ever).
FileResult ReadPrefix(const std::string& path, uint8_t* buf, size_t want, size_t& got) {
    got = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileFailure(FileKindError(st.st_mode));
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.open()) return FileFailure(FileErrorFromErrno(errno, false), errno);
    // The name may have changed between the look and the open: what is open now is judged.
    if (::fstat(fd, &st) != 0) return FileFailure(FileErrorFromErrno(errno, false), errno);
    if (!S_ISREG(st.st_mode)) return FileFailure(FileKindError(st.st_mode));
    if (FileResult r = ReadAt(fd, buf, want, 0, got); !r.ok()) return r;
    if (got < want)
        return FileResult{FileError::TooShort, std::to_string(got) + " / " + std::to_string(want)};
    return {};
}

} // namespace

FileResult ReadShowFile(const std::string& path) {
    std::vector<uint8_t> bytes(ShowFileBytes);
    size_t got;
    FileResult r = ReadPrefix(path, bytes.data(), bytes.size(), got);
    if (!r.ok()) return r;
    // Decode into scratch copies and commit only a complete show.
    ShowHeaderData header;
    std::vector<FireworkData> fireworks(FireworkCount);
    DecodeShow(bytes.data(), header, fireworks.data());
    ShowHeader = header;
    for (int n = 0; n < FireworkCount; ++n) Fireworks[n] = fireworks[n];
    ShowChanged = 0;
    return {};
}

FileResult ReadShowHeader(const std::string& path) {
    uint8_t buf[HeaderBytes];
    size_t got;
    FileResult r = ReadPrefix(path, buf, HeaderBytes, got);
    if (!r.ok()) return r;
    DecodeHeader(buf, PreviewHeader);
    return {};
}

FileResult WriteShowFile(const std::string& path) {
    ShowHeader.LastNo = ComputeLastNo(Fireworks);
    std::vector<uint8_t> bytes(ShowFileBytes);
    EncodeShow(ShowHeader, Fireworks, bytes.data());

    ReplaceTarget target;
    if (FileResult r = FindReplaceTarget(path, target, false); !r.ok()) return r;
    // The file that was there stays whole until the new bytes are complete on disk.
    FileResult r = ReplaceFileWith(target, bytes.data(), bytes.size());
    if (r.ok()) ShowChanged = 0;
    return r;
}
