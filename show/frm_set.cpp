// The show setup dialog FrmSet. Previewing reads only a file's header; the show in memory is
// replaced by スタート alone, and only once the chosen file has been read whole.
#include "show/frm_set.h"

#include "core/show_start.h"
#include "core/sky_ticks.h"
#include "editor/editor.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "files/file_list.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "platform/texture.h"
#include "platform/wheel.h"
#include "platform/window_calls.h"
#include "store/show_file.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

namespace Text {
const char* const Caption = QT_TRANSLATE_NOOP("FrmSet", "花火大会");
const char* const Instruction =
    QT_TRANSLATE_NOOP("FrmSet", "　花火大会を開催します。ロードするデータを選んで下さい。"
                                "エディット中のデータは失われますのでご注意ください。");
const char* const NoFiles = QT_TRANSLATE_NOOP("FrmSet", "　花火ファイル(*.tov)が見つかりません。\r"
                                                        "花火大会を開催するには花火ファイルが必要です。");
const char* const PreviewFailed = QT_TRANSLATE_NOOP("FrmSet", "読み込めません：");
} // namespace Text

struct OptionPlace {
    const char* caption;
    QRect place; // inside its frame
};
const OptionPlace option1Table[] = {{QT_TRANSLATE_NOOP("FrmSet", "順番に見る"), {8, 16, 105, 17}},
                                    {QT_TRANSLATE_NOOP("FrmSet", "ランダムに見る"), {8, 32, 105, 17}}};
const OptionPlace option3Table[] = {{QT_TRANSLATE_NOOP("FrmSet", "データに従う"), {8, 16, 105, 17}},
                                    {QT_TRANSLATE_NOOP("FrmSet", "ランダム"), {8, 32, 105, 17}}};

} // namespace

FrmSet::FrmSet(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr(Text::Caption));
    setModal(true);
    setFixedSize(295, 311);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
    Label7 = MakeLabel(this, tr(Text::Instruction), {8, 8, 273, 41}, left);
    Label7->setWordWrap(true);
    Label6[0] = MakeLabel(this, tr("ファイル選択"), {8, 56, 113, 17}, centre);
    File1 = new QListWidget(this);
    File1->setGeometry(8, 72, 113, 76);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setAccessibleName(tr("ファイル選択"));
    FollowShowFolder(File1, [this] { File1_Moved(); });
    Label3 = MakeLabel(this, tr("大会名"), {128, 56, 41, 17}, left);
    Label5 = MakeWhite(MakeLabel(this, QString(), {168, 56, 113, 17}, centre));
    Label9 = MakeLabel(this, tr("作者"), {128, 80, 41, 17}, centre);
    Label8 = MakeWhite(MakeLabel(this, QString(), {168, 80, 113, 17}, centre));
    // Twenty characters with their filling spaces are wider than the label: long text wraps, so
    // the spaces go off to the end and no character is cut at either edge.
    Label5->setWordWrap(true);
    Label8->setWordWrap(true);
    Label11 = MakeLabel(this, tr("ひとこと"), {120, 104, 49, 17}, centre);
    Label10 = MakeWhite(MakeLabel(this, QString(), {168, 104, 113, 65}, left));
    Label10->setWordWrap(true);

    Frame1 = new QGroupBox(tr("花火の進行"), this);
    Frame1->setGeometry(16, 184, 121, 57);
    orderGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(tr(option1Table[i].caption), Frame1);
        Option1[i]->setGeometry(option1Table[i].place);
        orderGroup->addButton(Option1[i], i);
        Option1[i]->setAccessibleDescription(Frame1->title());
    }
    Frame2 = new QGroupBox(tr("起爆の位置"), this);
    Frame2->setGeometry(160, 184, 121, 57);
    positionGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Option3[i] = new QRadioButton(tr(option3Table[i].caption), Frame2);
        Option3[i]->setGeometry(option3Table[i].place);
        positionGroup->addButton(Option3[i], i);
        Option3[i]->setAccessibleDescription(Frame2->title());
    }

    Label2 = MakeLabel(this, tr("範囲：No.0 から No."), {16, 248, 105, 17}, left);
    Label1 = MakeWhite(MakeLabel(this, QStringLiteral("99"), {120, 248, 25, 17}, centre));
    Label4 = MakeLabel(this, tr("まで"), {152, 248, 33, 17}, left);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setGeometry(24, 272, 161, 17);
    HScroll1->setRange(0, 99);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(10);
    HScroll1->setValue(99);
    HScroll1->setTracking(false); // a drag changes the range once, at its end
    // A click gives it the keyboard; only then does the wheel move it, one number a notch.
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    HScroll1->installEventFilter(this);
    HScroll1->setAccessibleName(tr("範囲：No.0 から No."));
    HScroll1->setAccessibleDescription(tr("まで（花火大会で打ち上げる最後の番号）"));

    Command1 = new QPushButton(tr("スタート"), this);
    Command1->setGeometry(208, 248, 73, 25);
    Command2 = new QPushButton(tr("キャンセル"), this);
    Command2->setGeometry(208, 272, 73, 25);

    connect(File1, &QListWidget::currentRowChanged, this, [this](int row) { File1_Click(row); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(orderGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) Option1_Click(id);
    });
    connect(positionGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) Option3_Click(id);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Form_Load();
}

void FrmSet::Form_Load() {
    Option1[0]->setChecked(true);
    Option3[0]->setChecked(true);
    OrderChoice = 0;
    PositionChoice = 0;
    // Filled silently, then the first file is previewed once, as a click on it would.
    File1->blockSignals(true);
    FillShowFileList(File1);
    const int first = FirstShowFileRow(File1);
    if (first >= 0) File1->setCurrentRow(first);
    File1->blockSignals(false);
    if (first >= 0)
        File1_Click(first);
    else
        SetFieldLabel(Label10, tr(Text::NoFiles));
}

// The previewed file went from the folder, or the first one came: the preview follows the list.
void FrmSet::File1_Moved() {
    if (File1->count() > 0) {
        File1_Click(0);
        return;
    }
    SetFieldLabel(Label5, QString());
    SetFieldLabel(Label8, QString());
    SetFieldLabel(Label10, tr(Text::NoFiles));
}

QString FrmSet::SelectedFile() const {
    QListWidgetItem* item = File1->currentItem();
    if (!item || !item->isSelected()) return QString();
    return item->text();
}

void FrmSet::File1_Click(int row) {
    if (row < 0 || row >= File1->count()) return;
    FileResult r = ReadShowHeader(ShowFileOnDisk(File1->item(row)));
    if (!r.ok()) {
        // Said in the preview itself; スタート explains again if this file is still chosen.
        // Through SetFieldLabel too, so that nothing of the file before is still read.
        SetFieldLabel(Label5, QString());
        SetFieldLabel(Label8, QString());
        SetFieldLabel(Label10, tr(Text::PreviewFailed) + Reason(r));
        return;
    }
    SetFieldLabel(Label5, FixedTextString(PreviewHeader.Title));
    SetFieldLabel(Label8, FixedTextString(PreviewHeader.Author));
    SetFieldLabel(Label10, FixedTextString(PreviewHeader.Comment));
    // A damaged header may hold any number; the bar takes the nearest end of 0..99.
    HScroll1->setValue(std::clamp<int>(PreviewHeader.LastNo, HScroll1->minimum(), HScroll1->maximum()));
}

void FrmSet::HScroll1_Change() {
    Label1->setText(QString::number(HScroll1->value()));
}

void FrmSet::Option1_Click(int i) {
    OrderChoice = i;
}

void FrmSet::Option3_Click(int i) {
    PositionChoice = i;
}

void FrmSet::Command1_Click() {
    if (File1->count() == 0) {
        MsgBox(tr(Text::NoFiles) + QStringLiteral("\r") + QString::fromUtf8(ShowStartNothingChanged()),
               QStringLiteral("Caution"));
        return;
    }
    const QString name = SelectedFile();
    if (name.isEmpty()) {
        MsgBox(NoShowFileSelected(), QStringLiteral("Caution"));
        return;
    }
    if (!KeepUnsavedEdits(QStringLiteral("Caution"))) return;
    // Read before anything else changes: a file that cannot be read leaves mode and show alone.
    const std::string file = ShowFileOnDisk(File1->currentItem());
    if (FileResult r = ReadShowToStart(file, file); !r.ok()) {
        MsgBox(QString::fromStdString(ShowStartFailedText(name.toStdString(), Reason(r).toStdString())),
               QString::fromUtf8(ShowStartFailedTitle));
        return;
    }
    PrepareShowMode();
    accept();
    StartShow({OrderChoice, PositionChoice, Label1->text().toInt()});
}

void FrmSet::Command2_Click() {
    reject();
}

bool FrmSet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HScroll1 && event->type() == QEvent::Wheel) {
        // A turn meant for nothing in particular leaves the range alone.
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (HScroll1->hasFocus()) StepBarByWheel(HScroll1, wheel, wheelRemainder);
        wheel->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmSet::paintEvent(QPaintEvent*) {
    PaintTextureStretched(this);
}

void PrepareShowMode() {
    StartNewHistory();
    SetSkyShowTitle(FixedTextString(ShowHeader.Title));
    SetEditModeMenus(false);
    CloseEditor();
    CloseList();
    StepSkyBack();
}
