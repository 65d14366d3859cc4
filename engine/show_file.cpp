// Show files: a 142-byte header and 100 records of 130 bytes. Their byte layout is the pair of
// tables in show_layout.h; reading and writing here walk those tables.
#include "engine/show_file.h"
#include "engine/file_replace.h"
#include "engine/globals.h"
#include "engine/show_layout.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to `want` bytes from the start of the file; `got` tells how many came. Only a regular
// file is read: a FIFO or a device could block for ever or never end, so it is named and refused.
// The open itself does not block (a FIFO with no writer would hold it for ever).
FileResult ReadPrefix(const std::string& path, uint8_t* buf, size_t want, size_t& got) {
    got = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileFailure(FileKindError(st.st_mode));
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileFailure(FileErrorFromErrno(errno, false), errno);
    // The name may have changed between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileFailure(S_ISDIR(st.st_mode) ? FileError::IsDirectory : FileError::NotRegular);
    }
    const ssize_t n = ReadAt(fd, buf, want, 0);
    if (n < 0) {
        int e = errno;
        ::close(fd);
        return FileFailure(e == EISDIR ? FileError::IsDirectory : FileError::NotReadable, e);
    }
    got = size_t(n);
    ::close(fd);
    if (got < want)
        return FileResult{FileError::TooShort, std::to_string(got) + " / " + std::to_string(want)};
    return {};
}

} // namespace

FileError FileErrorFromErrno(int e, bool writing) {
    switch (e) {
    case ENOENT:
        return writing ? FileError::NotWritable : FileError::Missing;
    case EISDIR:
        return FileError::IsDirectory;
    case EACCES:
    case EPERM:
    case EROFS:
        return writing ? FileError::NotWritable : FileError::NotReadable;
    case ENOSPC:
    case EDQUOT:
        return FileError::DiskFull;
    case EFBIG:
        return FileError::TooLarge;
    case ENXIO: // a FIFO with no reader, a device that is not there
        return FileError::Device;
    default:
        return FileError::Other;
    }
}

FileResult FileFailure(FileError error, int e) {
    return FileResult{error, e ? std::string(std::strerror(e)) : std::string(), e};
}

FileError FileKindError(mode_t mode) {
    if (S_ISFIFO(mode)) return FileError::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileError::Device;
    if (S_ISDIR(mode)) return FileError::IsDirectory;
    return FileError::NotRegular;
}

ssize_t ReadAt(int fd, uint8_t* buf, size_t n, off_t at) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, buf + got, n - got, at + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += size_t(r);
    }
    return ssize_t(got);
}

void EncodeRecord(const FireworkData& f, uint8_t* out) {
    ForEachField(RecordFields, f, [out](const auto& fd, const auto& v) { PutField(out + fd.offset, v); });
}

void DecodeRecord(const uint8_t* in, FireworkData& f) {
    ForEachField(RecordFields, f, [in](const auto& fd, auto& v) { GetField(in + fd.offset, v); });
}

void EncodeHeader(const ShowHeaderData& h, uint8_t* out) {
    ForEachField(HeaderFields, h, [out](const auto& fd, const auto& v) { PutField(out + fd.offset, v); });
}

void DecodeHeader(const uint8_t* in, ShowHeaderData& h) {
    ForEachField(HeaderFields, h, [in](const auto& fd, auto& v) { GetField(in + fd.offset, v); });
}

void EncodeShow(const ShowHeaderData& h, const FireworkData* fireworks, uint8_t* out) {
    EncodeHeader(h, out);
    for (int n = 0; n < FireworkCount; ++n) EncodeRecord(fireworks[n], out + HeaderBytes + RecordBytes * n);
}

void DecodeShow(const uint8_t* in, ShowHeaderData& h, FireworkData* fireworks) {
    DecodeHeader(in, h);
    for (int n = 0; n < FireworkCount; ++n) DecodeRecord(in + HeaderBytes + RecordBytes * n, fireworks[n]);
}

int16_t ComputeLastNo(const FireworkData* fireworks) {
    for (int n = FireworkCount - 1; n >= 0; --n)
        if (!IsFreeSlot(fireworks[n])) return int16_t(n);
    return 0;
}

FileResult ReadShowFile(const std::string& path) {
    static uint8_t buf[ShowFileBytes];
    size_t got;
    FileResult r = ReadPrefix(path, buf, ShowFileBytes, got);
    if (!r.ok()) return r;
    // Decode into scratch copies and commit only a complete show.
    static ShowHeaderData header;
    static FireworkData fireworks[FireworkCount];
    DecodeShow(buf, header, fireworks);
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
    static uint8_t buf[ShowFileBytes];
    EncodeShow(ShowHeader, Fireworks, buf);

    ReplaceTarget target;
    if (FileResult r = FindReplaceTarget(path, target, false); !r.ok()) return r;
    // The file that was there stays whole until the new bytes are complete on disk.
    FileResult r = ReplaceFileWith(target, buf, sizeof buf);
    if (r.ok()) ShowChanged = 0;
    return r;
}

std::string FileErrorText(FileError error) {
    switch (error) {
    case FileError::None:
        return "";
    case FileError::Missing:
        return "ファイルが見つかりません。";
    case FileError::IsDirectory:
        return "同じ名前のフォルダがあります。";
    case FileError::NotReadable:
        return "ファイルを読み込めません。";
    case FileError::TooShort:
        return "ファイルが短すぎます（花火データファイルではないか、壊れています）。";
    case FileError::NotWritable:
        return "ファイルに書き込めません（フォルダへの書き込みが許可されていません）。";
    case FileError::DiskFull:
        return "ディスクの空きが足りません。";
    case FileError::ReadOnly:
        return "ファイルが読み取り専用なので、何も書き込んでいません。";
    case FileError::DanglingLink:
        return "リンク先のファイルがありません（壊れたリンクです）。何も書き込んでいません。";
    case FileError::TooLarge:
        return "ファイルの大きさの上限を超えるため書き込めません。";
    case FileError::NamedPipe:
        return "名前付きパイプ（FIFO）で、花火データファイルではありません。";
    case FileError::Device:
        return "デバイスファイルで、花火データファイルではありません。";
    case FileError::NotRegular:
        return "通常のファイルではありません。";
    case FileError::Other:
        return "ファイルの操作に失敗しました。";
    }
    return "ファイルの操作に失敗しました。";
}
