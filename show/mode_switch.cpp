// The two mode items of the "プレイモード" menu: entering edit mode, and opening the show setup
// dialog (after a caution when there may be unsaved edits).
#include "show/mode_switch.h"
#include "show/frm_set.h"

#include "editor/editor.h"
#include "engine/globals.h"
#include "files/file_list.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"
#include "platform/dialogs.h"
#include "playback/night_sky.h"
#include "store/show_file.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const char* const EditCaution =
    QT_TRANSLATE_NOOP("ModeSwitch", "　エディット中です。\r"
                                    "花火大会を開催すると、セーブしていないデータは失われます。\r"
                                    "必要ならばセーブを行ってから開催しましょう。");
// %1 the show file being edited, %2 why it could not be read again.
const char* const RereadFailed = QT_TRANSLATE_NOOP(
    "ModeSwitch", "　%1 を読み直せませんでした。\r%2\rメモリ上のデータのままエディットモードに入ります。");

QString Tr(const char* text) {
    return QCoreApplication::translate("ModeSwitch", text);
}

void EnterEditMode() {
    if (!KeepUnsavedEdits(QStringLiteral("Caution"))) return;
    // Rereading drops whatever the show changed in memory, random burst positions included.
    FileResult r = ReadShowFile(ShowPath);
    if (!r.ok()) {
        MsgBox(Tr(RereadFailed).arg(ShownFileName(ShowPath), QString::fromStdString(FileErrorText(r.error))),
               QStringLiteral("Load"));
    }
    StartNewHistory(); // whatever was undoable belonged to the show before the show mode
    Warehouse = Fireworks[0];
    CurrentNo = 0;
    PlayMode = PlayEditMode;
    SetEditModeMenus(true);
    ShowEditor();
    ShowList(); // its opening makes firework 0 current and fills the editor
    Relaunch();
}

} // namespace

void menuplay_Click(int index) {
    if (index != 0 && index != PlayEditMode) return; // the separators
    if (index == PlayEditMode && PlayMode != PlayEditMode) {
        EnterEditMode();
        return;
    }
    if (PlayMode == PlayEditMode) MsgBox(Tr(EditCaution), QStringLiteral("Caution"));
    FrmSet dialog(SkyOwner());
    dialog.exec();
}
