// The list window FrmList: picking the firework to edit, moving whole shows between memory and
// disk, and carrying single fireworks through the warehouse.
//
// Sections, in order:
//   Texts and helpers               captions and messages, the save that keeps a version, entries
//   The window and its opening      the controls, Form_Load, the two lists, a click on a firework
//   The commands                    読込, 保存, 新保存, 初期化, 大会ﾃﾞｰﾀ設定, the warehouse, help labels
//   Painting, closing and clicks    the texture, closing, the clicks the labels and List1 get
//   What the other windows call     ListWindow, ShowList, CloseList, the entries, the title, names
#include "files/frm_list.h"
#include "files/file_list.h"
#include "files/frm_export.h"
#include "files/frm_tk.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"

#include "core/show_start.h"
#include "engine/globals.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "platform/texture.h"
#include "platform/window_calls.h"
#include "store/show_file.h"
#include "store/show_names.h"
#include "store/show_versions.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <ctime>

namespace {

// ---- Texts and helpers ----

FrmList* listWindow = nullptr;

const QString StandardShowName = QString::fromLatin1(StandardShowFile);
const char* const TemplateShowName = TemplateShowFile;

// Captions and messages of the window, as the user reads them.
namespace Text {
const char* const Caption = QT_TRANSLATE_NOOP("FrmList", "花火リスト");
const char* const LoadAsk = QT_TRANSLATE_NOOP("FrmList", "をロードします。よろしいですか？");
const char* const SaveAsk = QT_TRANSLATE_NOOP("FrmList", "にセーブします。よろしいですか？");
const char* const NoSave =
    QT_TRANSLATE_NOOP("FrmList", "　[Zandrel.tov]は標準花火ファイルなのでセーブできません。\r"
                                 "別ファイルを選ぶか｢新保存｣を行って下さい。");
const char* const NewPrompt = QT_TRANSLATE_NOOP("FrmList", "　データを新しいファイルに保存します。\r"
                                                           "拡張子なしでファイル名を入力してください。\r"
                                                           "(拡張子は .tov になります)");
const char* const ClearAsk =
    QT_TRANSLATE_NOOP("FrmList", "メモリ上のデータ(0-99)を全て初期化します。よろしいですか？");
// What the commands say when they cannot act.
const char* const NoFilesToLoad =
    QT_TRANSLATE_NOOP("FrmList", "　ロードできる花火ファイル(*.tov)がありません。");
const char* const NoFilesToSave =
    QT_TRANSLATE_NOOP("FrmList", "　セーブ先の花火ファイル(*.tov)がありません。\r"
                                 "｢新保存｣で新しいファイルに保存して下さい。");
const char* const MemoryKept = QT_TRANSLATE_NOOP("FrmList", "メモリ上のデータはそのままです。");
const char* const FileKept = QT_TRANSLATE_NOOP("FrmList", "ファイルは元のままです。");
const char* const PathKept = QT_TRANSLATE_NOOP("FrmList", "編集中のファイルは変わりません。");
// %1 the file, %2 the reason, %3 what stays as it was.
const char* const LoadFailed = QT_TRANSLATE_NOOP("FrmList", "　%1 をロードできませんでした。\r%2\r%3");
const char* const SaveFailed = QT_TRANSLATE_NOOP("FrmList", "　%1 にセーブできませんでした。\r%2\r%3");
const char* const ClearFailed =
    QT_TRANSLATE_NOOP("FrmList", "　テンプレートファイル %1 を読み込めないので初期化できません。\r%2\r%3");
// %1 the file, %2 the reason. A new file has no previous version to keep, so 新保存 still saves.
const char* const VersionNotKept =
    QT_TRANSLATE_NOOP("FrmList", "　%1 にセーブできませんでした。\r"
                                 "今のファイルを .versions フォルダに残せないためです：%2\r"
                                 "ファイルは元のままです。\r"
                                 "｢新保存｣で新しい名前のファイルに保存して下さい。");
// %1 the typed name, %2 why it cannot be a file name here.
const char* const NameRefused =
    QT_TRANSLATE_NOOP("FrmList", "　「%1」はファイル名に使えません。\r%2\r何も保存していません。");
} // namespace Text

constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignTop;

// Saves the show over `file`: its present bytes go among its versions first, and both happen under
// the show's lock, so another program saving it meanwhile waits. When the old bytes cannot be kept,
// nothing is written. `kept` says what stays as it was when the write itself fails.
bool SaveKeepingVersion(const std::string& file, const QString& name, const QString& title,
                        const QString& kept) {
    const int16_t lastNo = ShowHeader.LastNo; // the writer sets it; a failed save must not
    const SaveResult r = SaveShowKeepingVersion(file, std::time(nullptr));
    if (!r.kept.ok()) {
        MsgBox(FrmList::tr(Text::VersionNotKept).arg(name, Reason(r.kept)), title);
        return false;
    }
    if (!r.written.ok()) {
        ShowHeader.LastNo = lastNo;
        MsgBox(FrmList::tr(Text::SaveFailed).arg(name, Reason(r.written), kept), title);
        return false;
    }
    return true;
}

// Shown in a message, a typed name must not break the box apart.
QString Printable(const QString& name) {
    QString out = name;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
    return out;
}

// An entry shows the name with its filling spaces; a screen reader reads it without them.
void SetEntryText(QListWidgetItem* item, const QString& text) {
    item->setText(text);
    item->setData(Qt::AccessibleTextRole, text.trimmed());
}

} // namespace

// ---- The window and its opening ----

FrmList::FrmList() : QWidget(SkyOwner()) {
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads; the next opening starts afresh
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr(Text::Caption));
    setFixedSize(ListClientWidth, ListClientHeight);

    Label6 = MakeLabel(this, tr("★ファイル選択★"), {8, 0, 201, 17}, Centred);
    Command3 = MakeButton(this, tr("新保存"), {8, 16, 49, 25});
    Command1 = MakeButton(this, tr("読込"), {8, 40, 49, 25});
    Command2 = MakeButton(this, tr("保存"), {8, 64, 49, 25});
    File1 = new QListWidget(this);
    File1->setGeometry(64, 16, 145, 76);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setAccessibleName(tr("ファイル選択"));
    FollowShowFolder(File1, nullptr); // the selection only says where 読込 and 保存 go

    MakeLabels(this, Label3,
               {{1, QT_TRANSLATE_NOOP("FrmList", "ｴﾃﾞｨｯﾄ中ﾌｧｲﾙ"), {0, 98, 89, 17}},
                {3, QT_TRANSLATE_NOOP("FrmList", "大会名"), {0, 112, 89, 17}},
                {2, QT_TRANSLATE_NOOP("FrmList", "★倉庫★"), {0, 432, 57, 17}}},
               Centred, "FrmList");
    for (QLabel* label : Label3)
        if (label) label->installEventFilter(this); // the help topics of the captions
    Label6->installEventFilter(this);

    Label2 = MakeWhite(MakeLabel(this, QString(), {88, 96, 121, 17}));
    Label5 = MakeWhite(MakeLabel(this, QString(), {88, 112, 121, 17}));
    Command5 = MakeButton(this, tr("大会ﾃﾞｰﾀ設定"), {120, 128, 89, 17});
    Command8 = MakeButton(this, tr("書き出し..."), {0, 128, 89, 17});
    Label1 = MakeLabel(this, tr("花火選択"), {0, 152, 161, 17}, Centred);
    Command4 = MakeButton(this, tr("初期化"), {160, 152, 49, 17});
    List1 = new QListWidget(this);
    List1->setGeometry(0, 168, 209, 232);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setAccessibleName(tr("花火選択"));
    Command6 = MakeButton(this, tr("倉庫へｺﾋﾟｰ"), {0, 408, 105, 17});
    Command7 = MakeButton(this, tr("倉庫からｺﾋﾟｰ"), {104, 408, 105, 17});
    Label4 = MakeWhite(MakeLabel(this, QString(), {56, 432, 153, 17}));
    Label4->setFrameShape(QFrame::Box);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) { List1_Click(row); });
    // A click on the entry that is already current changes no row, yet it is a click all the same.
    List1->viewport()->installEventFilter(this);
    connect(List1, &QListWidget::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == list1RowAtPress) List1_Click(index.row());
    });
    AddUndoKeys(this);

    Form_Load();
}

FrmList::~FrmList() {
    if (listWindow == this) listWindow = nullptr;
}

void FrmList::Form_Load() {
    File1_Refresh();
    Label2->setText(ShownFileName(ShowPath));
    ListRefresh();
    SetFieldLabel(Label4, FixedTextString(Warehouse.Name));
    SetFieldLabel(Label5, FixedTextString(ShowHeader.Title));
}

void FrmList::File1_Refresh() {
    FillShowFileList(File1);
    if (File1->count() > 0) File1->setCurrentRow(FirstShowFileRow(File1));
}

QString FrmList::SelectedFile() const {
    QListWidgetItem* item = File1->currentItem();
    if (!item || !item->isSelected()) return QString();
    return item->text();
}

std::string FrmList::SelectedFileBytes() const {
    QListWidgetItem* item = File1->currentItem();
    if (!item || !item->isSelected()) return std::string();
    return ShowFileOnDisk(item);
}

void FrmList::ListRefresh() {
    // Built silently, then entry 0 is selected once: exactly one selection, one relaunch.
    List1->blockSignals(true);
    List1->clear();
    for (int n = 0; n < FireworkCount; ++n) SetEntryText(new QListWidgetItem(List1), ListEntryText(n));
    List1->setCurrentRow(0);
    List1->blockSignals(false);
    List1_Click(0);
}

namespace {

// An entry clicked: firework n made current, shown in the editor and launched.
void MakeCurrentAndRelaunch(int n) {
    ClearSky();
    CurrentNo = int16_t(n);
    FillEditor();
    Relaunch();
}

} // namespace

void FrmList::List1_Click(int n) {
    if (n < 0 || n >= FireworkCount) return; // the list is being emptied
    MakeCurrentAndRelaunch(n);
}

// ---- The commands ----

void FrmList::Command1_Click() {
    if (File1->count() == 0) {
        MsgBox(tr(Text::NoFilesToLoad), QStringLiteral("Load"));
        return;
    }
    const QString name = SelectedFile();
    if (name.isEmpty()) {
        MsgBox(NoShowFileSelected(), QStringLiteral("Load"));
        return;
    }
    if (MsgBox(name + tr(Text::LoadAsk), QStringLiteral("Load"), MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    if (!KeepUnsavedEdits(QStringLiteral("Load"))) return;
    // Read first and take the name only once the show is in: a failed load changes nothing.
    const std::string file = SelectedFileBytes();
    FileResult r = ReadShowFile(file);
    if (!r.ok()) {
        MsgBox(tr(Text::LoadFailed).arg(name, Reason(r), tr(Text::MemoryKept)), QStringLiteral("Load"));
        return;
    }
    ShowPath = file;
    StartNewHistory(); // a show from a file is a new document
    FillEditor();
    Form_Load();
}

void FrmList::Command2_Click() {
    if (File1->count() == 0) {
        MsgBox(tr(Text::NoFilesToSave), QStringLiteral("Save"));
        return;
    }
    const QString name = SelectedFile();
    if (name.isEmpty()) {
        MsgBox(NoShowFileSelected(), QStringLiteral("Save"));
        return;
    }
    if (IsStandardShowName(name)) {
        MsgBox(tr(Text::NoSave), QStringLiteral("No Save"));
        return;
    }
    if (MsgBox(name + tr(Text::SaveAsk), QStringLiteral("Save"), MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    const std::string file = SelectedFileBytes();
    if (!SaveKeepingVersion(file, name, QStringLiteral("Save"), tr(Text::FileKept))) return;
    ShowSaved();
    MarkHistorySaved();
}

void FrmList::Command3_Click() {
    const QString answer = InputBox(tr(Text::NewPrompt), QStringLiteral("New"), QString());
    if (answer.isEmpty()) return;
    const QString fileName = answer + QLatin1String(ShowExtension);
    if (const QString why = NewFileNameProblem(answer, fileName); !why.isEmpty()) {
        MsgBox(tr(Text::NameRefused).arg(Printable(answer), why), QStringLiteral("New"));
        return;
    }
    if (IsStandardShowName(fileName)) {
        MsgBox(tr(Text::NoSave), QStringLiteral("No Save"));
        return;
    }
    // 新保存 overwrites without asking: the file it replaces is kept among its versions all the same.
    if (!SaveKeepingVersion(NativeName(fileName), fileName, QStringLiteral("New"), tr(Text::PathKept)))
        return;
    ShowSaved();
    MarkHistorySaved();
    ShowPath = NativeName(fileName);
    // Closing and reopening the window comes down to its opening steps: the new file gets listed
    // and named as the one being edited.
    Form_Load();
}

void FrmList::Command4_Click() {
    if (MsgBox(tr(Text::ClearAsk), QStringLiteral("Clear"), MsgButtons::OkCancel) != MsgResult::Ok) return;
    if (!KeepUnsavedEdits(QStringLiteral("Clear"))) return;
    std::unique_ptr<ShowState> before = TakeShowState();
    FileResult r = ReadShowFile(TemplateShowName);
    if (!r.ok()) {
        MsgBox(
            tr(Text::ClearFailed).arg(QString::fromLatin1(TemplateShowName), Reason(r), tr(Text::MemoryKept)),
            QStringLiteral("Clear"));
        return;
    }
    FillEditor();
    Form_Load();
    RecordShowReplaced(std::move(before)); // the template is a change of the show, not a new one
}

void FrmList::Command5_Click() {
    FrmTk dialog(this);
    if (dialog.exec() == QDialog::Accepted) ListShowTitle(); // ＯＫ, not the close box
    // The dialog gone, a window manager may hand the keyboard to the sky; Ctrl+Z, the likeliest next
    // key, belongs here.
    activateWindow();
}

void FrmList::Command8_Click() {
    FrmExport dialog(this);
    dialog.exec();
    activateWindow(); // as after the show data dialog: the keyboard comes back here
}

void FrmList::Command6_Click() {
    Warehouse = Fireworks[CurrentNo];
    SetFieldLabel(Label4, FixedTextString(Warehouse.Name));
}

void FrmList::Command7_Click() {
    const FireworkData before = Fireworks[CurrentNo];
    Fireworks[CurrentNo] = Warehouse;
    ShowEdited();
    ListReplaceEntry(CurrentNo, ListEntryText(CurrentNo));
    FillEditor();
    Relaunch();
    RecordFireworkEdit(CurrentNo, before, WholeRecordControl, true);
}

void FrmList::Label6_Click() {
    ShowHelpTopic(HelpTopic::Files);
}

void FrmList::Label3_Click(int) {
    ShowHelpTopic(HelpTopic::Warehouse);
}

// ---- Painting, closing and clicks ----

void FrmList::paintEvent(QPaintEvent*) {
    PaintTextureStretched(this);
}

void FrmList::closeEvent(QCloseEvent* event) {
    if (listWindow == this) listWindow = nullptr;
    event->accept();
}

bool FrmList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return QWidget::eventFilter(watched, event);

    // Seen before the list acts on the press: the row that was current when the click began.
    if (watched == List1->viewport()) {
        if (type != QEvent::MouseButtonRelease) list1RowAtPress = List1->currentRow();
        return QWidget::eventFilter(watched, event);
    }

    int label3 = -1;
    for (int i = 0; i < Label3Count; ++i)
        if (Label3[i] && watched == Label3[i]) label3 = i;
    if (watched != Label6 && label3 < 0) return QWidget::eventFilter(watched, event);
    // A click is a press and a release on the label; the release comes to the label the press was
    // on wherever the mouse is let go.
    QLabel* label = static_cast<QLabel*>(watched);
    const bool onLabel = label->rect().contains(mouse->position().toPoint());
    if (type != QEvent::MouseButtonRelease) {
        labelPressed = onLabel ? label : nullptr;
        return true;
    }
    const bool clicked = onLabel && labelPressed == label;
    labelPressed = nullptr;
    if (clicked && label3 >= 0) Label3_Click(label3);
    if (clicked && watched == Label6) Label6_Click();
    return true;
}

// ---- What the other windows call ----

FrmList* ListWindow() {
    return listWindow;
}

QString ListEntryText(int n) {
    if (n < 0 || n >= FireworkCount) return QString();
    return QStringLiteral("%1:").arg(n, 2, 10, QLatin1Char('0')) + FixedTextString(Fireworks[n].Name);
}

void ListRefresh() {
    if (listWindow) listWindow->ListRefresh();
}

void ListReplaceEntry(int n, const QString& text) {
    if (!listWindow || n < 0 || n >= listWindow->List1->count()) return;
    SetEntryText(listWindow->List1->item(n), text);
}

void ListSelectEntry(int n) {
    if (!listWindow || n < 0 || n >= listWindow->List1->count()) return;
    QListWidget* list = listWindow->List1;
    list->blockSignals(true);
    list->setCurrentRow(n);
    list->blockSignals(false);
    list->scrollToItem(list->item(n));
}

void ShowList() {
    if (listWindow) {
        GiveKeyboard(listWindow); // already open: just bring it forward
        return;
    }
    listWindow = new FrmList; // loading runs the opening steps
    const bool docked = DockWindow(listWindow, true);
    // Beside the sky, where it covers neither the sky nor the editor (kept on the screen).
    if (QWidget* sky = docked ? nullptr : listWindow->parentWidget()) {
        QRect place(sky->frameGeometry().topRight() + QPoint(1, 0), listWindow->size());
        if (QScreen* screen = sky->screen()) {
            const QRect free = screen->availableGeometry();
            place.moveRight(std::min(place.right(), free.right()));
            place.moveBottom(std::min(place.bottom(), free.bottom()));
            place.moveTopLeft(QPoint(std::max(place.left(), free.left()), std::max(place.top(), free.top())));
        }
        listWindow->move(place.topLeft());
    }
    if (!docked) LetTheCompositorPlace(listWindow);
    listWindow->show();
}

void OpenAndCloseListUnseen() {
    if (listWindow) return; // open: nothing to do as it opens
    // The rest of the opening (the file list, the labels) and the closing touch nothing outside the window.
    MakeCurrentAndRelaunch(0);
}

void CloseList() {
    if (FrmList* window = listWindow) {
        listWindow = nullptr;
        window->close();
    }
}

bool IsListOpen() {
    return listWindow != nullptr;
}

void ListShowTitle() {
    if (listWindow) SetFieldLabel(listWindow->Label5, FixedTextString(ShowHeader.Title));
}

bool IsStandardShowName(const QString& fileName) {
    return fileName.compare(StandardShowName, Qt::CaseInsensitive) == 0;
}

QString NewFileNameProblem(const QString& answer, const QString& fileName) {
    if (answer.contains(QLatin1Char('/')) || answer.contains(QLatin1Char('\\')))
        return FrmList::tr("フォルダの区切り（/ や \\）は使えません。");
    // With no separator allowed, ".." can only climb out of the folder as the whole name; "a..b" is
    // a plain file name.
    if (answer == QStringLiteral("..")) return FrmList::tr("「..」は使えません。");
    if (answer.startsWith(QLatin1Char('.')))
        return FrmList::tr("先頭に「.」は使えません（隠しファイルになります）。");
    for (QChar c : answer)
        if (c.category() == QChar::Other_Control) return FrmList::tr("制御文字は使えません。");
    if (!answer.isValidUtf16()) return FrmList::tr("使えない文字が含まれています。");
    if (QFile::encodeName(fileName).size() > NAME_MAX) return FrmList::tr("名前が長すぎます。");
    return QString();
}
