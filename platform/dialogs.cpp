// Message boxes and the input box of every window.
#include "dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

std::function<MsgResult(const QString& text, const QString& title, MsgButtons)> MsgBoxHook;
std::function<QString(const QString& prompt, const QString& title)> InputBoxHook;

namespace {

// The texts join their lines with a carriage return; Qt breaks lines at a line feed.
QString WithLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

} // namespace

MsgResult MsgBox(const QString& text, const QString& title, MsgButtons buttons) {
    if (MsgBoxHook) return MsgBoxHook(text, title, buttons);
    QMessageBox box(buttons == MsgButtons::OkCancel ? QMessageBox::Question : QMessageBox::Information, title,
                    WithLineBreaks(text),
                    buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    if (buttons == MsgButtons::OkCancel) box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    if (InputBoxHook) return InputBoxHook(prompt, title);
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), title, WithLineBreaks(prompt),
                                         QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}
