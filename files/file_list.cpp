// The show files of the working directory as both file lists show them, read by their bytes.
#include "files/file_list.h"

#include "engine/cp932.h"

#include <QListWidget>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

struct ShowFileEntry {
    std::string bytes;
    QString shown;
};

bool HasShowExtension(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // ".tov" cannot end a double-byte character: '.' is never a second byte in code page 932.
    return ext == ".tov";
}

// Every *.tov of the folder that is not a folder, in any letter case, hidden files left out. A
// FIFO or a device is listed too, so that choosing it says what it is.
std::vector<ShowFileEntry> ShowFiles() {
    std::vector<ShowFileEntry> files;
    DIR* dir = ::opendir(".");
    if (!dir) return files;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || !HasShowExtension(name)) continue;
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue; // a dangling link, a folder
        files.push_back({name, ShownFileName(name)});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), [](const ShowFileEntry& a, const ShowFileEntry& b) {
        const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.bytes < b.bytes;
    });
    return files;
}

} // namespace

const QString NoShowFileSelected = QStringLiteral("　ファイルが選択されていません。\r"
                                                  "ファイル一覧からファイルを選んで下さい。");

QString ShownFileName(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    const QString utf8 = QString::fromUtf8(raw);
    if (utf8.toUtf8() == raw) return utf8;
    const std::u16string text =
        DecodeCp932(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return QString::fromStdU16String(text);
}

QStringList ShowFileNames() {
    QStringList names;
    for (const ShowFileEntry& f : ShowFiles()) names << f.shown;
    return names;
}

void FillShowFileList(QListWidget* list) {
    list->clear();
    for (const ShowFileEntry& f : ShowFiles()) {
        auto* item = new QListWidgetItem(f.shown, list);
        item->setData(Qt::UserRole, QByteArray::fromStdString(f.bytes));
    }
}

std::string ShowFileOnDisk(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
}
