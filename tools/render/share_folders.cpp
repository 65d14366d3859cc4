// Finding the installation's and the user's folders from the running program.
#include "tools/render/share_folders.h"

#include "engine/sound_files.h"
#include "store/show_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdlib>

namespace {

// Works out folders from the running program's own location and from the environment, giving empty
// text instead of an error when one cannot be had. ShareFolder only composes a path; IfFolder then
// drops it unless a folder is there. ShowSoundFolders lines the results up by precedence, which
// FindInFolders keeps by stopping at its first hit. The program's location needs a live
// QCoreApplication.
QString ProgramFolder() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// bin/../share/velmora of an installation; in a build tree (tools/render/ below the folder with
// CMakeCache.txt) the build's own share/velmora.
QString ShareFolder() {
    const QString bin = ProgramFolder();
    if (bin.isEmpty()) return QString();
    const QDir build(bin + QStringLiteral("/../.."));
    if (build.exists(QStringLiteral("CMakeCache.txt")))
        return QDir::cleanPath(build.filePath(QStringLiteral("share/velmora")));
    // cleanPath works on the text alone: /opt/v/bin gives /opt/v/share/velmora, whether or not
    // that exists.
    return QDir::cleanPath(bin + QStringLiteral("/../share/velmora"));
}

std::string IfFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir() ? path.toStdString() : std::string();
}

} // namespace

std::string StandardFilesFolder() {
    return IfFolder(ShareFolder());
}

std::string WebPlayerFolder() {
    const QString bin = ProgramFolder();
    if (bin.isEmpty()) return std::string();
    const QDir build(bin + QStringLiteral("/../.."));
    if (build.exists(QStringLiteral("CMakeCache.txt")))
        return IfFolder(QDir::cleanPath(build.filePath(QStringLiteral("web-player/site"))));
    // `bin` is not empty here, so ShareFolder() is not either; an empty one would make this /web
    // at the root.
    return IfFolder(ShareFolder() + QStringLiteral("/web"));
}

std::string UserShowFolder() {
    return ShowFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::vector<std::string> ShowSoundFolders(const std::string& showPath) {
    std::vector<std::string> folders;
    auto add = [&](const std::string& dir) {
        if (dir.empty()) return;
        const std::string clean =
            QDir::cleanPath(QFileInfo(QString::fromStdString(dir)).absoluteFilePath()).toStdString();
        // Compares where the paths lead, not their spelling, so a link to a folder already listed
        // adds nothing and the earlier entry keeps its rank.
        for (const std::string& f : folders)
            if (QFileInfo(QString::fromStdString(f)) == QFileInfo(QString::fromStdString(clean))) return;
        folders.push_back(clean);
    };
    add(QFileInfo(QString::fromStdString(showPath)).absolutePath().toStdString());
    add(UserShowFolder());
    add(StandardFilesFolder());
    return folders;
}

std::string FindInFolders(const std::vector<std::string>& folders, const std::string& fileName) {
    for (const std::string& dir : folders) {
        const QString path = QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(fileName));
        // A link to a file counts; a folder of that name is passed over and the search goes on.
        if (QFileInfo(path).isFile()) return path.toStdString();
    }
    return std::string();
}

const std::vector<std::string>& ShowSoundNames() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> names = SoundFiles();
    return names;
}
