// Whole-file writes through QSaveFile, and the up-front checks of the output places.
#include "output_file.h"

#include "png_write.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

bool FolderWritable(const QString& dir, std::string& error) {
    const QByteArray native = QFile::encodeName(dir);
    if (::access(native.constData(), W_OK | X_OK) != 0) {
        error = std::string("cannot write in the folder ") + dir.toStdString() + " (" + std::strerror(errno) +
                ")";
        return false;
    }
    return true;
}

} // namespace

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string& error) {
    QSaveFile file(Q(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write " + path + " (" + file.errorString().toStdString() + ")";
        return false;
    }
    if (file.write(static_cast<const char*>(bytes), qint64(size)) != qint64(size) || !file.commit()) {
        error = "cannot write " + path + " (" + file.errorString().toStdString() + ")";
        file.cancelWriting();
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const QImage& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(image, bytes, error)) {
        error = "cannot write " + path + " (" + error + ")";
        return false;
    }
    return WriteWholeFile(path, bytes.data(), bytes.size(), error);
}

bool CheckWritableFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "an empty output file name";
        return false;
    }
    const QFileInfo info(Q(path));
    if (info.isDir()) {
        error = "the output " + path + " is a folder, not a file";
        return false;
    }
    const QString dir = info.absolutePath();
    if (!QFileInfo(dir).isDir()) {
        error = "cannot write " + path + ": the folder " + dir.toStdString() + " does not exist";
        return false;
    }
    if (info.exists() && !info.isWritable()) {
        error = "cannot write " + path + ": the file is read-only";
        return false;
    }
    return FolderWritable(dir, error);
}

bool PrepareFolder(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "an empty output folder name";
        return false;
    }
    const QFileInfo info(Q(dir));
    if (info.exists() && !info.isDir()) {
        error = "the frames folder " + dir + " is a file, not a folder";
        return false;
    }
    if (!info.exists() && !QDir().mkpath(Q(dir))) {
        error = "cannot make the folder " + dir;
        return false;
    }
    return FolderWritable(Q(dir), error);
}
