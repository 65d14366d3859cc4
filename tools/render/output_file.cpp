// PNG files and the frames folder, written through the tools' shared output writer.
#include "tools/render/output_file.h"

#include "tools/common/tool_output.h"
#include "tools/render/png_write.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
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

bool WritePng(const std::string& path, const QImage& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(image, bytes, error)) {
        error = "cannot write " + path + " (" + error + ")";
        return false;
    }
    return WriteToolOutput(path, bytes.data(), bytes.size(), error);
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

int EncoderThreads() {
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}
