// The show data dialog FrmTk. There is no cancel: every keystroke is already in ShowHeader, and
// only ＯＫ brings the list window's title label up to date.
#include "frm_tk.h"
#include "frm_list.h"

#include "globals.h"
#include "platform/texture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

template <int N> QString Shown(const FixedText<N>& t) {
    return QString::fromStdU16String(t.Text());
}

QLineEdit* MakeTextBox(QWidget* parent, QRect place) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(place);
    box->setMaxLength(32767); // no limit of its own: the field keeps what fits
    return box;
}

} // namespace

FrmTk::FrmTk(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("大会データ"));
    setModal(true);
    setFixedSize(337, 169);

    Label1 = new QLabel(
        QStringLiteral(
            " 大会のデータを設定します。大会名、作者名は２０文字まで。ひとことは５０文字までです。"),
        this);
    Label1->setGeometry(8, 8, 313, 25);
    Label1->setWordWrap(true);

    struct Label3Place {
        int index;
        const char* caption;
        QRect place;
    };
    static const Label3Place label3Table[] = {
        {1, "大会名", {8, 48, 41, 17}},
        {3, "作者", {8, 72, 41, 17}},
        {0, "ひとこと", {8, 104, 41, 17}},
    };
    for (const Label3Place& row : label3Table) {
        Label3[row.index] = new QLabel(QString::fromUtf8(row.caption), this);
        Label3[row.index]->setGeometry(row.place);
        Label3[row.index]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    Text1 = MakeTextBox(this, {56, 40, 129, 25});
    Text2 = MakeTextBox(this, {56, 64, 129, 25});
    Text3 = MakeTextBox(this, {56, 104, 273, 25});
    Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Command1->setGeometry(280, 136, 49, 25);
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);

    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    Form_Load();
}

void FrmTk::Form_Load() {
    // Every character, filling spaces included; the change handlers assign them straight back,
    // which leaves the fields (and the bytes they were read from) as they were.
    Text1->setText(Shown(ShowHeader.Title));
    Text2->setText(Shown(ShowHeader.Author));
    Text3->setText(Shown(ShowHeader.Comment));
    // Show each text from its beginning, not scrolled to the filling spaces at its end.
    for (QLineEdit* box : {Text1, Text2, Text3}) box->setCursorPosition(0);
}

void FrmTk::Text1_Change() {
    ShowHeader.Title.Assign(Text1->text().toStdU16String());
}
void FrmTk::Text2_Change() {
    ShowHeader.Author.Assign(Text2->text().toStdU16String());
}
void FrmTk::Text3_Change() {
    ShowHeader.Comment.Assign(Text3->text().toStdU16String());
}

void FrmTk::Command1_Click() {
    accept();
    ListShowTitle();
}

void FrmTk::paintEvent(QPaintEvent*) {
    PaintTextureStretched(this);
}
