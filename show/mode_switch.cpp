// The two mode items of the "プレイモード" menu: entering edit mode, and opening the show setup
// dialog (after a caution when there may be unsaved edits).
#include "show/mode_switch.h"
#include "show/frm_set.h"

#include "core/show_start.h"
#include "core/sky_ticks.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "engine/globals.h"
#include "files/file_list.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "platform/hand_over.h"
#include "platform/window_calls.h"
#include "store/file_replace.h"
#include "store/show_file.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char* const EditCaution =
    QT_TRANSLATE_NOOP("ModeSwitch", "　エディット中です。\r"
                                    "花火大会を開催すると、セーブしていないデータは失われます。\r"
                                    "必要ならばセーブを行ってから開催しましょう。");
// %1 the show file being edited, %2 why it could not be read again.
const char* const RereadFailed = QT_TRANSLATE_NOOP(
    "ModeSwitch", "　%1 を読み直せませんでした。\r%2\rメモリ上のデータのままエディットモードに入ります。");

// %1 the show handed over by a second start.
const char* const HandedOverInEditMode =
    QT_TRANSLATE_NOOP("ModeSwitch", "　エディット中です。\r"
                                    "%1 が渡されました。花火大会を開催しますか？\r"
                                    "セーブしていないデータは .versions/unsaved に残ります。");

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
    if (!WindowsDocked()) StepSkyAside(EditorOuterPlace(), QSize(ListClientWidth, ListClientHeight));
    ShowEditor();
    ShowList(); // its opening makes firework 0 current and fills the editor
    Relaunch();
    // The keyboard goes to the editor, as the mouse would.
    GiveKeyboard(EditorWindow());
}

// A path into the show folder becomes the plain name the file lists show; any other stays a path.
// Compared by bytes: a name copied from an old Windows disk is no UTF-8.
std::string NameInShowFolder(const std::string& file) {
    if (file.find('/') == std::string::npos) return file;
    char* folder = ::realpath(FolderOf(file).c_str(), nullptr);
    char* here = ::realpath(".", nullptr);
    const bool inFolder = folder && here && std::strcmp(folder, here) == 0;
    std::free(folder);
    std::free(here);
    const std::string name = FileNameOf(file);
    return inFolder && !name.empty() ? name : file;
}

} // namespace

bool OpenShow(const std::string& file) {
    const std::string show = NameInShowFolder(file);
    // Only the header first: the range is the file's own, and a file that cannot be read is told
    // before any unsaved edits are put aside.
    const ShowHeaderData preview = PreviewHeader;
    FileResult r = ReadShowHeader(show);
    const int lastNo = std::clamp<int>(PreviewHeader.LastNo, 0, FireworkCount - 1);
    PreviewHeader = preview;
    if (r.ok()) {
        if (!KeepUnsavedEdits(QStringLiteral("Caution"))) return false;
        r = ReadShowToStart(show, show);
    }
    if (!r.ok()) {
        MsgBox(QString::fromStdString(
                   ShowStartFailedText(ShownFileName(show).toStdString(), Reason(r).toStdString())),
               QString::fromUtf8(ShowStartFailedTitle));
        return false;
    }
    PrepareShowMode();
    OpenedShow = show;
    StartShow({PlayShowInOrder, 0, lastNo});
    return true;
}

namespace {

std::string handedOver; // the latest file handed over and not yet opened

void OpenHandedOver() {
    static bool waiting = false;
    // Never under a dialog the user is answering: the setup dialog, the show data dialog or a
    // message box each act on the show in memory when they close.
    if (QApplication::activeModalWidget()) {
        if (!waiting) {
            waiting = true;
            QTimer::singleShot(200, [] {
                waiting = false;
                OpenHandedOver();
            });
        }
        return;
    }
    const std::string file = std::move(handedOver);
    handedOver.clear();
    if (file.empty()) return;
    // In edit mode the editor would close under the user's hands: ask first, as スタート does.
    if (PlayMode == PlayEditMode &&
        MsgBox(Tr(HandedOverInEditMode).arg(ShownFileName(NameInShowFolder(file))), QStringLiteral("Caution"),
               MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    OpenShow(file);
}

} // namespace

void SecondStart(const std::string& file) {
    BringSkyForward();
    if (file.empty()) return;
    handedOver = file;
    OpenHandedOver();
}

bool HandedOverShowWaits() {
    return !handedOver.empty() || HandOverWaiting();
}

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
