// The 30-second timer of the session's snapshot and the snapshots taken before a show is
// discarded. The show folder is the working directory.
#include "files/unsaved_edits.h"

#include "engine/globals.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "store/show_versions.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

const char* const ShowFolder = ".";

// %1 the reason.
const char* const NotKept =
    QT_TRANSLATE_NOOP("UnsavedEdits", "　保存していない変更を .versions/unsaved に残せませんでした。\r%1\r"
                                      "このまま続けると、その変更はなくなります。よろしいですか？");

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
    HoldShowFolder(ShowFolder);
}
