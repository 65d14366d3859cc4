// The 30-second timer of the session's snapshot and the snapshots taken before a show is
// discarded. The show folder is the working directory.
#include "files/unsaved_edits.h"

#include "engine/globals.h"
#include "files/file_list.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "store/show_names.h"
#include "store/show_versions.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const char* const ShowFolder = ".";

// %1 the reason.
const char* const NotKept =
    QT_TRANSLATE_NOOP("UnsavedEdits", "　保存していない変更を .versions/unsaved に残せませんでした。\r%1\r"
                                      "このまま続けると、その変更はなくなります。よろしいですか？");

// %1 the restored show file.
const char* const Recovered = QT_TRANSLATE_NOOP(
    "UnsavedEdits", "　前回の Velmora は正しく終了しなかったので、セーブしていなかったデータを\r"
                    "[%1] として復元しました。\r"
                    "エディットモードの花火リストウィンドウで [%1] を選んで｢読込｣を押すと、"
                    "続きをエディットできます。");
// %1 why, %2 where the edits are.
const char* const NotRecovered = QT_TRANSLATE_NOOP(
    "UnsavedEdits", "　前回の Velmora は正しく終了しなかったので、セーブしていなかったデータを"
                    "復元しようとしましたが、できませんでした。\r%1\r"
                    "データはショーフォルダの %2 に残っていて、次の起動でもう一度復元を試みます。");

QTimer* SnapshotTimer() {
    static QTimer* timer = [] {
        auto* t = new QTimer;
        t->setSingleShot(true);
        t->setInterval(CurrentSnapshotSeconds * 1000);
        QObject::connect(t, &QTimer::timeout, [] { WriteUnsavedEditsNow(); });
        return t;
    }();
    return timer;
}

} // namespace

void ShowEdited() {
    ShowChanged = 1;
    // The first change after a snapshot starts the clock; changes meanwhile ride along with it.
    if (!SnapshotTimer()->isActive()) SnapshotTimer()->start();
}

void WriteUnsavedEditsNow() {
    SnapshotTimer()->stop();
    if (ShowChanged == 0) return;
    FileResult r = WriteCurrentSnapshot(ShowFolder, ShowPath);
    // A timer has no one to ask; the next change tries again.
    if (!r.ok()) std::fprintf(stderr, "velmora: cannot keep the unsaved edits: %s\n", r.detail.c_str());
}

bool KeepUnsavedEdits(const QString& title) {
    SnapshotTimer()->stop();
    if (ShowChanged != 0) {
        FileResult r = KeepUnsavedShow(ShowFolder, ShowPath, std::time(nullptr));
        if (!r.ok()) {
            const QString reason = Reason(r);
            if (MsgBox(QCoreApplication::translate("UnsavedEdits", NotKept).arg(reason), title,
                       MsgButtons::OkCancel) != MsgResult::Ok) {
                if (ShowChanged != 0) SnapshotTimer()->start();
                return false;
            }
        }
    }
    RemoveCurrentSnapshot(ShowFolder);
    return true;
}

void ShowSaved() {
    SnapshotTimer()->stop();
    RemoveCurrentSnapshot(ShowFolder);
}

void HoldShowFolderForSession() {
    (void)HoldShowFolder(ShowFolder); // without the lock a start beside this one is only less careful
}

void RecoverLastSession() {
    char* here = ::realpath(ShowFolder, nullptr);
    const std::string shows = TerminalName(here ? here : ShowFolder);
    std::free(here);
    QStringList restored, told;
    for (const Recovery& r : RecoverSnapshots(ShowFolder)) {
        if (r.result.ok()) {
            std::fprintf(stderr,
                         "velmora: a session did not end normally; its unsaved edits are restored as %s/%s\n",
                         shows.c_str(), TerminalName(r.restored).c_str());
            restored << ShownFileName(r.restored);
        } else {
            std::fprintf(
                stderr,
                "velmora: the unsaved edits of a session that did not end normally are in %s/%s, but "
                "cannot be restored: %s\n",
                shows.c_str(), TerminalName(r.snapshot).c_str(), TerminalText(r.result.detail).c_str());
            told << QCoreApplication::translate("UnsavedEdits", NotRecovered)
                        .arg(Reason(r.result), ShownFileName(r.snapshot));
        }
    }
    // What the launcher brought back before the program started (one name a line).
    if (const char* given = std::getenv(RestoredNamesVariable)) {
        for (const QByteArray& name : QByteArray(given).split('\n'))
            if (!name.isEmpty()) restored << ShownFileName(name.toStdString());
        ::unsetenv(RestoredNamesVariable);
    }
    if (!restored.isEmpty())
        told.prepend(
            QCoreApplication::translate("UnsavedEdits", Recovered).arg(restored.join(QStringLiteral("] ["))));
    if (!told.isEmpty())
        QTimer::singleShot(0, [told] { MsgBox(told.join(QStringLiteral("\r")), QStringLiteral("Caution")); });
}
