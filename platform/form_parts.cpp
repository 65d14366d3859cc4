// Small pieces the forms share.
#include "platform/form_parts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QObject>
#include <QPalette>
#include <QPushButton>
#include <QWindow>

std::string NativeName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString Reason(const FileResult& r) {
    return QString::fromStdString(FileErrorText(r.error));
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect place, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText); // names, titles and comments as written, never markup
    label->setAlignment(align);
    return label;
}

void MakeLabels(QWidget* parent, QLabel** labels, std::initializer_list<LabelPlace> rows, Qt::Alignment align,
                const char* context) {
    for (const LabelPlace& row : rows)
        labels[row.index] =
            MakeLabel(parent, QCoreApplication::translate(context, row.caption), row.place, align);
}

void SetFieldLabel(QLabel* label, const QString& text) {
    label->setText(text);
    // A field of spaces alone is read as blank: with no name of its own, a label is read as its text.
    const QString read = text.trimmed();
    label->setAccessibleName(
        read.isEmpty() && !text.isEmpty() ? QCoreApplication::translate("FormParts", "空白") : read);
}

QWidget* NeverShownHolder(QWidget* form) {
    auto* holder = new QWidget;
    QObject::connect(form, &QObject::destroyed, [holder] { delete holder; });
    return holder;
}

QLabel* MakeWhite(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::white);
    label->setPalette(p);
    label->setAutoFillBackground(true);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

bool CloseOnEscape(QWidget* window, const QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
    window->close();
    return true;
}

namespace {

int windowsDocked = -1; // -1 until decided

} // namespace

bool WindowsDocked() {
    if (windowsDocked < 0)
        windowsDocked = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? 1 : 0;
    return windowsDocked == 1;
}

void SetWindowsDocked(bool docked) {
    windowsDocked = docked ? 1 : 0;
}

void GiveKeyboard(QWidget* window) {
    window->raise();
    window->activateWindow();
    if (window->isWindow()) return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && window->isAncestorOf(focused)) return;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisible()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void LetTheCompositorPlace(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    window->winId(); // the platform window, whose owner Qt takes from the widget's parent
    if (QWindow* handle = window->windowHandle()) handle->setTransientParent(nullptr);
}
