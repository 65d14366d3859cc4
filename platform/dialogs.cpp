// Message boxes and the input box of every window.
#include "platform/dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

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

// A window manager may pass the keyboard to another window when a box closes (openbox skips tool
// windows such as the list), so the next keys, Ctrl+Z among them, would go to the sky instead: the
// window the box came from takes it back.
void ReturnKeyboard(const QPointer<QWidget>& window) {
    if (window && window->isVisible()) window->activateWindow();
}

} // namespace

MsgResult MsgBox(const QString& text, const QString& title, MsgButtons buttons) {
    if (MsgBoxHook) return MsgBoxHook(text, title, buttons);
    const QPointer<QWidget> parent = DialogParent();
    QMessageBox box(buttons == MsgButtons::OkCancel ? QMessageBox::Question : QMessageBox::Information, title,
                    WithLineBreaks(text),
                    buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    if (buttons == MsgButtons::OkCancel) box.setEscapeButton(QMessageBox::Cancel);
    const bool ok = box.exec() == QMessageBox::Ok;
    ReturnKeyboard(parent);
    return ok ? MsgResult::Ok : MsgResult::Cancel;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    if (InputBoxHook) return InputBoxHook(prompt, title);
    bool ok = false;
    const QPointer<QWidget> parent = DialogParent();
    QString text =
        QInputDialog::getText(parent, title, WithLineBreaks(prompt), QLineEdit::Normal, defaultText, &ok);
    ReturnKeyboard(parent);
    return ok ? text : QString();
}
