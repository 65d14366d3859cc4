// Show file layout (little-endian, packed, no gaps):
//
//   header, 142 bytes            record, 130 bytes (record n at 142 + 130 n)
//   0   20  Title   text         0  PosX f32     52 ShapeHeight f32   90 WidthFirst i16
//   20   2  LastNo  i16          4  PosY f32     56 ShapeWidth f32    92 WidthLast i16
//   22  20  Author  text         8  VelX f32     60 JitterX f32       94 WidthRate f32
//   42 100  Comment text        12  VelY f32     64 JitterY f32       98 Rotation f32
//                               16  BaseColor i32 68 SparkCount i16  102 ForceOutTurns i16
//   text: code page 932,        20  GravX f32    70 SpreadMode i16   104 Name text(20)
//   space padded                24  GravY f32    72 Arrangement i16  124 Wait i16
//                               28  Centripetal  74 ArrangeMinRadius 126 SoundNo i16
//                               32  TailTurns i16 76 SpreadMinRadius 128 StopSparks i16
//                               34  SoundDistance 78 ResistX f32
//                               36  WindX f32    82 ResistY f32
//                               40  WindY f32    86 ColorEffect f32
//                               44  SpreadY f32
//                               48  SpreadX f32
#include "show_file.h"
#include "cp932.h"
#include "file_replace.h"
#include "globals.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Writer {
    uint8_t* p;
    void F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        I32(int32_t(u));
    }
    void I32(int32_t v) {
        uint32_t u = uint32_t(v);
        for (int k = 0; k < 4; ++k) *p++ = uint8_t(u >> (8 * k));
    }
    void I16(int16_t v) {
        uint16_t u = uint16_t(v);
        *p++ = uint8_t(u);
        *p++ = uint8_t(u >> 8);
    }
    template <int N> void Text(const FixedText<N>& t) {
        if (t.rawValid)
            std::memcpy(p, t.raw.data(), N);
        else
            EncodeCp932(t.Text(), p, N);
        p += N;
    }
};

struct Reader {
    const uint8_t* p;
    float F32() {
        uint32_t u = uint32_t(I32());
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    int32_t I32() {
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= uint32_t(*p++) << (8 * k);
        return int32_t(u);
    }
    int16_t I16() {
        uint16_t u = uint16_t(p[0] | (p[1] << 8));
        p += 2;
        return int16_t(u);
    }
    template <int N> void Text(FixedText<N>& t) {
        t.Assign(DecodeCp932(p, N));
        std::memcpy(t.raw.data(), p, N);
        t.rawValid = true;
        p += N;
    }
};

// Reads up to `want` bytes from the start of the file; `got` tells how many came. Only a regular
// file is read: a FIFO or a device could block for ever or never end, so it is named and refused.
// The open itself does not block (a FIFO with no writer would hold it for ever).
FileResult ReadPrefix(const std::string& path, uint8_t* buf, size_t want, size_t& got) {
    got = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return FileFailure(S_ISDIR(st.st_mode)                          ? FileError::IsDirectory
                           : S_ISFIFO(st.st_mode)                       ? FileError::NamedPipe
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? FileError::Device
                                                                        : FileError::NotRegular);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FileFailure(FileErrorFromErrno(errno, false), errno);
    // The name may have changed between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileFailure(S_ISDIR(st.st_mode) ? FileError::IsDirectory : FileError::NotRegular);
    }
    while (got < want) {
        ssize_t n = ::read(fd, buf + got, want - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            return FileFailure(e == EISDIR ? FileError::IsDirectory : FileError::NotReadable, e);
        }
        if (n == 0) break;
        got += size_t(n);
    }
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
    return FileResult{error, e ? std::string(std::strerror(e)) : std::string()};
}

void EncodeRecord(const FireworkData& f, uint8_t* out) {
    Writer w{out};
    w.F32(f.PosX);
    w.F32(f.PosY);
    w.F32(f.VelX);
    w.F32(f.VelY);
    w.I32(f.BaseColor);
    w.F32(f.GravX);
    w.F32(f.GravY);
    w.F32(f.Centripetal);
    w.I16(f.TailTurns);
    w.I16(f.SoundDistance);
    w.F32(f.WindX);
    w.F32(f.WindY);
    w.F32(f.SpreadY);
    w.F32(f.SpreadX);
    w.F32(f.ShapeHeight);
    w.F32(f.ShapeWidth);
    w.F32(f.JitterX);
    w.F32(f.JitterY);
    w.I16(f.SparkCount);
    w.I16(f.SpreadMode);
    w.I16(f.Arrangement);
    w.I16(f.ArrangeMinRadius);
    w.I16(f.SpreadMinRadius);
    w.F32(f.ResistX);
    w.F32(f.ResistY);
    w.F32(f.ColorEffect);
    w.I16(f.WidthFirst);
    w.I16(f.WidthLast);
    w.F32(f.WidthRate);
    w.F32(f.Rotation);
    w.I16(f.ForceOutTurns);
    w.Text(f.Name);
    w.I16(f.Wait);
    w.I16(f.SoundNo);
    w.I16(f.StopSparks);
}

void DecodeRecord(const uint8_t* in, FireworkData& f) {
    Reader r{in};
    f.PosX = r.F32();
    f.PosY = r.F32();
    f.VelX = r.F32();
    f.VelY = r.F32();
    f.BaseColor = r.I32();
    f.GravX = r.F32();
    f.GravY = r.F32();
    f.Centripetal = r.F32();
    f.TailTurns = r.I16();
    f.SoundDistance = r.I16();
    f.WindX = r.F32();
    f.WindY = r.F32();
    f.SpreadY = r.F32();
    f.SpreadX = r.F32();
    f.ShapeHeight = r.F32();
    f.ShapeWidth = r.F32();
    f.JitterX = r.F32();
    f.JitterY = r.F32();
    f.SparkCount = r.I16();
    f.SpreadMode = r.I16();
    f.Arrangement = r.I16();
    f.ArrangeMinRadius = r.I16();
    f.SpreadMinRadius = r.I16();
    f.ResistX = r.F32();
    f.ResistY = r.F32();
    f.ColorEffect = r.F32();
    f.WidthFirst = r.I16();
    f.WidthLast = r.I16();
    f.WidthRate = r.F32();
    f.Rotation = r.F32();
    f.ForceOutTurns = r.I16();
    r.Text(f.Name);
    f.Wait = r.I16();
    f.SoundNo = r.I16();
    f.StopSparks = r.I16();
}

void EncodeHeader(const ShowHeaderData& h, uint8_t* out) {
    Writer w{out};
    w.Text(h.Title);
    w.I16(h.LastNo);
    w.Text(h.Author);
    w.Text(h.Comment);
}

void DecodeHeader(const uint8_t* in, ShowHeaderData& h) {
    Reader r{in};
    r.Text(h.Title);
    h.LastNo = r.I16();
    r.Text(h.Author);
    r.Text(h.Comment);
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
    return ReplaceFileWith(target, buf, sizeof buf);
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
