// Message boxes and the input box of every window.
#include "platform/dialogs.h"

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

// The window a box belongs over: the active one, else the program's main window (on a desktop
// without a window manager nothing is active, and a box without a parent lands in a corner).
QWidget* DialogParent() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window) return w;
    return nullptr;
}

} // namespace

MsgResult MsgBox(const QString& text, const QString& title, MsgButtons buttons) {
    if (MsgBoxHook) return MsgBoxHook(text, title, buttons);
    QMessageBox box(buttons == MsgButtons::OkCancel ? QMessageBox::Question : QMessageBox::Information, title,
                    WithLineBreaks(text),
                    buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    DialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    if (buttons == MsgButtons::OkCancel) box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    if (InputBoxHook) return InputBoxHook(prompt, title);
    bool ok = false;
    QString text = QInputDialog::getText(DialogParent(), title, WithLineBreaks(prompt), QLineEdit::Normal,
                                         defaultText, &ok);
    return ok ? text : QString();
}
