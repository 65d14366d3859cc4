// The show files of the working directory as both file lists show them, read by their bytes.
#include "files/file_list.h"

#include "engine/globals.h"
#include "store/descriptor.h"
#include "store/show_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

struct ShowFileEntry {
    std::string bytes;
    QString shown;
};

// Every *.tov of the folder that is not a folder, in any letter case, hidden files left out. A
// FIFO or a device is listed too, so that choosing it says what it is.
std::vector<ShowFileEntry> ShowFiles() {
    std::vector<ShowFileEntry> files;
    std::vector<std::string> names;
    (void)FolderNames(".", names); // a folder that cannot be read lists nothing, as an empty one
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.' || !HasShowExtension(name)) continue;
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue; // a dangling link, a folder
        files.push_back({name, ShownFileName(name)});
    }
    std::sort(files.begin(), files.end(), [](const ShowFileEntry& a, const ShowFileEntry& b) {
        const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.bytes < b.bytes;
    });
    return files;
}

} // namespace

QString NoShowFileSelected() {
    return QCoreApplication::translate("FileList", "　ファイルが選択されていません。\r"
                                                   "ファイル一覧からファイルを選んで下さい。");
}

QString ShownFileName(const std::string& bytes) {
    return QString::fromStdString(ShownName(bytes));
}

QStringList ShowFileNames() {
    QStringList names;
    for (const ShowFileEntry& f : ShowFiles()) names << f.shown;
    return names;
}

namespace {

void Fill(QListWidget* list, const std::vector<ShowFileEntry>& files) {
    list->clear();
    list->setTextElideMode(Qt::ElideMiddle);
    for (const ShowFileEntry& f : files) {
        auto* item = new QListWidgetItem(f.shown, list);
        item->setData(Qt::UserRole, QByteArray::fromStdString(f.bytes));
        item->setToolTip(f.shown);
        item->setData(Qt::AccessibleTextRole, f.shown);
    }
    // A row as wide as its name would make the list scroll sideways, showing every name's start
    // alone; as narrow as the list, a long name is drawn elided in its middle.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(1, list->sizeHintForRow(i)));
}

bool Lists(const QListWidget* list, const std::vector<ShowFileEntry>& files) {
    if (list->count() != int(files.size())) return false;
    for (int i = 0; i < list->count(); ++i)
        if (ShowFileOnDisk(list->item(i)) != files[size_t(i)].bytes) return false;
    return true;
}

} // namespace

void FillShowFileList(QListWidget* list) {
    Fill(list, ShowFiles());
}

void FollowShowFolder(QListWidget* list, std::function<void()> selectionMoved) {
    auto* watcher = new QFileSystemWatcher(list);
    if (!watcher->addPath(QDir::currentPath())) return; // no watches left: the list stays as opened
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, list, [list, selectionMoved] {
        const std::vector<ShowFileEntry> files = ShowFiles();
        if (Lists(list, files)) return; // a save or a version: the same names
        const QListWidgetItem* current = list->currentItem();
        const bool wasSelected = current && current->isSelected();
        const bool wasEmpty = list->count() == 0;
        const std::string selected = wasSelected ? ShowFileOnDisk(current) : std::string();
        const int scrolled = list->verticalScrollBar()->value();
        list->blockSignals(true);
        Fill(list, files);
        int row = -1;
        for (int i = 0; i < list->count() && wasSelected; ++i)
            if (ShowFileOnDisk(list->item(i)) == selected) row = i;
        // The first file is chosen, as at opening, when the chosen one went or the list was empty.
        const bool moved = (row < 0 && wasSelected) || (wasEmpty && list->count() > 0);
        if (row >= 0 || (moved && list->count() > 0)) list->setCurrentRow(row >= 0 ? row : 0);
        if (row >= 0) list->verticalScrollBar()->setValue(scrolled);
        list->blockSignals(false);
        if (moved && selectionMoved) selectionMoved();
    });
}

int FirstShowFileRow(const QListWidget* list) {
    if (!OpenedShow.empty() && OpenedShow == ShowPath)
        for (int row = 0; row < list->count(); ++row)
            if (ShowFileOnDisk(list->item(row)) == OpenedShow) return row;
    return list->count() > 0 ? 0 : -1;
}

std::string ShowFileOnDisk(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
}
