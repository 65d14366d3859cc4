// The one mapping of system errors to the kinds of failure the program words, and those words.
#include "store/file_result.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

FileError FileErrorFromErrno(int e, bool writing) {
    switch (e) {
    case ENOENT:
    case ENOTDIR: // a folder of the path is a file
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
    case EFBIG: // the file size limit or the file system's largest file: freeing space does not help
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

const char* (*TranslateText)(const char* context, const char* text) = nullptr;

const char* Translated(const char* context, const char* text) {
    return TranslateText ? TranslateText(context, text) : text;
}

std::string FileErrorText(FileError error) {
    switch (error) {
    case FileError::None:
        return "";
    case FileError::Missing:
        return Translated("FileError", "ファイルが見つかりません。");
    case FileError::IsDirectory:
        return Translated("FileError", "同じ名前のフォルダがあります。");
    case FileError::NotReadable:
        return Translated("FileError", "ファイルを読み込めません。");
    case FileError::TooShort:
        return Translated("FileError",
                          "ファイルが短すぎます（花火データファイルではないか、壊れています）。");
    case FileError::NotWritable:
        return Translated("FileError",
                          "ファイルに書き込めません（フォルダへの書き込みが許可されていません）。");
    case FileError::DiskFull:
        return Translated("FileError", "ディスクの空きが足りません。");
    case FileError::ReadOnly:
        return Translated("FileError", "ファイルが読み取り専用なので、何も書き込んでいません。");
    case FileError::DanglingLink:
        return Translated("FileError",
                          "リンク先のファイルがありません（壊れたリンクです）。何も書き込んでいません。");
    case FileError::TooLarge:
        return Translated("FileError", "ファイルの大きさの上限を超えるため書き込めません。");
    case FileError::NamedPipe:
        return Translated("FileError", "名前付きパイプ（FIFO）で、花火データファイルではありません。");
    case FileError::Device:
        return Translated("FileError", "デバイスファイルで、花火データファイルではありません。");
    case FileError::NotRegular:
        return Translated("FileError", "通常のファイルではありません。");
    case FileError::Other:
        return Translated("FileError", "ファイルの操作に失敗しました。");
    }
    return Translated("FileError", "ファイルの操作に失敗しました。");
}
