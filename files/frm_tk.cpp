// The show data dialog FrmTk. There is no cancel: every keystroke is already in ShowHeader, and
// only ＯＫ brings the list window's title label up to date.
#include "files/frm_tk.h"

#include "engine/globals.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"
#include "platform/form_parts.h"
#include "platform/text_fields.h"
#include "platform/texture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

FrmTk* openDialog = nullptr;

// A box takes only what its field keeps on disk, so nothing typed is cut off unseen on saving.
QLineEdit* MakeTextBox(QWidget* parent, QRect place, int fieldBytes, const QString& fieldName) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(place);
    LimitToFieldBytes(box, fieldBytes, fieldName);
    return box;
}

template <int N> void AssignEdited(FixedText<N> ShowHeaderData::*field, const QString& text, int opening) {
    const ShowHeaderData before = ShowHeader;
    (ShowHeader.*field).Assign(text.toStdU16String());
    if (ShowHeader.*field == before.*field) return;
    ShowEdited();
    RecordHeaderEdit(before, opening);
}

} // namespace

FrmTk::FrmTk(QWidget* parent) : QDialog(parent), opening(NewDialogOpening()) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("大会データ"));
    setModal(true);
    setFixedSize(337, 169);

    Label1 = new QLabel(
        tr(" 大会のデータを設定します。大会名、作者名は２０文字まで。ひとことは５０文字までです。"), this);
    Label1->setGeometry(8, 8, 313, 25);
    Label1->setWordWrap(true);

    MakeLabels(this, Label3,
               {{1, QT_TRANSLATE_NOOP("FrmTk", "大会名"), {8, 48, 41, 17}},
                {3, QT_TRANSLATE_NOOP("FrmTk", "作者"), {8, 72, 41, 17}},
                {0, QT_TRANSLATE_NOOP("FrmTk", "ひとこと"), {8, 104, 41, 17}}},
               Qt::AlignHCenter | Qt::AlignTop, "FrmTk");

    Text1 = MakeTextBox(this, {56, 40, 129, 25}, decltype(ShowHeader.Title)::Width, Label3[1]->text());
    Text2 = MakeTextBox(this, {56, 64, 129, 25}, decltype(ShowHeader.Author)::Width, Label3[3]->text());
    Text3 = MakeTextBox(this, {56, 104, 273, 25}, decltype(ShowHeader.Comment)::Width, Label3[0]->text());
    Text1->setAccessibleName(Label3[1]->text());
    Text2->setAccessibleName(Label3[3]->text());
    Text3->setAccessibleName(Label3[0]->text());
    Command1 = new QPushButton(tr("ＯＫ"), this);
    Command1->setGeometry(280, 136, 49, 25);
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);

    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    AddUndoKeys(this);

    Form_Load();
    openDialog = this;
}

FrmTk::~FrmTk() {
    if (openDialog == this) openDialog = nullptr;
}

void FrmTk::Form_Load() {
    // Every character, filling spaces included; the change handlers assign them straight back,
    // which leaves the fields (and the bytes they were read from) as they were.
    SetFieldText(Text1, FixedTextString(ShowHeader.Title));
    SetFieldText(Text2, FixedTextString(ShowHeader.Author));
    SetFieldText(Text3, FixedTextString(ShowHeader.Comment));
    // Show each text from its beginning, not scrolled to the filling spaces at its end.
    for (QLineEdit* box : {Text1, Text2, Text3}) box->setCursorPosition(0);
}

void FrmTk::Text1_Change() {
    AssignEdited(&ShowHeaderData::Title, Text1->text(), opening);
}
void FrmTk::Text2_Change() {
    AssignEdited(&ShowHeaderData::Author, Text2->text(), opening);
}
void FrmTk::Text3_Change() {
    AssignEdited(&ShowHeaderData::Comment, Text3->text(), opening);
}

void FrmTk::Command1_Click() {
    accept(); // the list window that opened the dialog takes the title up
}

void FrmTk::paintEvent(QPaintEvent*) {
    PaintTextureStretched(this);
}

void ShowDataDialogFill() {
    if (openDialog) openDialog->Form_Load();
}
