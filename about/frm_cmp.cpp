// The information dialog FrmCmp: a light grey tool window with a paragraph and one line.
#include "about/frm_cmp.h"
#include "platform/form_parts.h"
#include "platform/window_calls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {

const char* const CmpCaption = "Information";
const char* const CmpParagraph = QT_TRANSLATE_NOOP(
    "FrmCmp", "Velmora は、約三十の要素を組み合わせて花火を一つずつ作り、８００ｘ６００の夜空に打ち上げて"
              "眺める花火シミュレータです。百個の花火で一つの花火大会ができ、花火データファイル(.tov)に"
              "保存して、順番にでもランダムにでも上映できます。");
const char* const CmpLine =
    QT_TRANSLATE_NOOP("FrmCmp", "ソースと花火データの作り方： the velmora repository");

QPointer<FrmCmp> openInformation;

} // namespace

FrmCmp::FrmCmp(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(CmpCaption));
    // Tall enough for the line below the paragraph (it ends at 113).
    setFixedSize(345, 118);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    grey.setColor(QPalette::WindowText, Qt::black);
    setPalette(grey);
    setAutoFillBackground(true);

    Label1 = new QLabel(QCoreApplication::translate("FrmCmp", CmpParagraph), this);
    Label1->setGeometry(8, 8, 329, 89);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);

    Label2 = new QLabel(QCoreApplication::translate("FrmCmp", CmpLine), this);
    Label2->setGeometry(8, 96, 321, 17);
    Label2->setTextFormat(Qt::PlainText);
}

void FrmCmp::keyPressEvent(QKeyEvent* event) {
    // Escape does what the close box does, as in the About box that opened it.
    if (!CloseOnEscape(this, event)) QWidget::keyPressEvent(event);
}

FrmCmp* InformationWindow() {
    return openInformation.data();
}

void ShowInformation() {
    if (openInformation.isNull()) openInformation = new FrmCmp(SkyOwner());
    openInformation->show();
    openInformation->raise();
    openInformation->activateWindow(); // so that Escape closes it
}
