// Placeholder services until the platform layer lands.
#include "dialogs.h"
#include "texture.h"

std::function<MsgResult(const QString&, const QString&, MsgButtons)> MsgBoxHook;
std::function<QString(const QString&, const QString&)> InputBoxHook;

MsgResult MsgBox(const QString& text, const QString& title, MsgButtons buttons) {
    if (MsgBoxHook) return MsgBoxHook(text, title, buttons);
    return MsgResult::Cancel;
}
QString InputBox(const QString& prompt, const QString& title, const QString&) {
    if (InputBoxHook) return InputBoxHook(prompt, title);
    return QString();
}
const QImage& BackgroundTexture() {
    static QImage image(100, 85, QImage::Format_RGB32);
    return image;
}
void PaintTextureStretched(QWidget*) {}
