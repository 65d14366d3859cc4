// What the forms build and show alike: a fixed-width text field as a QString, a typed name as the
// file system's bytes, a file error's reason, labels and buttons placed in pixels, and Escape as a
// close box.
#pragma once

#include "engine/fixed_text.h"
#include "store/file_result.h"

#include <QRect>
#include <QString>
#include <initializer_list>
#include <string>

class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

// The field's characters, the filling spaces included.
template <int N> QString FixedTextString(const FixedText<N>& t) {
    return QString::fromUtf16(t.chars.data(), qsizetype(t.chars.size()));
}

// The field's characters without the spaces (narrow or full-width) that fill its end, for texts
// shown outside the forms: a web page, a video's tags.
template <int N> QString TrimmedText(const FixedText<N>& t) {
    QString text = FixedTextString(t);
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QChar(0x3000))) --end;
    text.truncate(end);
    return text;
}

// A name as the file system takes it (the locale's encoding, as QFile does).
std::string NativeName(const QString& name);
// A failed file operation's reason, in Japanese, for a message box.
QString Reason(const FileResult& r);

// A label of a form at its place; its text shows as written, never taken for markup.
QLabel* MakeLabel(QWidget* parent, const QString& text, QRect place,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// One label of a control array: its index, caption and place.
struct LabelPlace {
    int index;
    const char* caption; // UTF-8
    QRect place;
};
// Makes labels[row.index] for every row, aligned alike, with the captions translated in the form's
// translation context (marked there with QT_TRANSLATE_NOOP).
void MakeLabels(QWidget* parent, QLabel** labels, std::initializer_list<LabelPlace> rows, Qt::Alignment align,
                const char* context);

// A label showing a fixed-width field: shown with its filling spaces, read (its accessible name)
// without them, a field of spaces alone as blank. Every text such a label shows goes through here,
// so that what was read before never stays behind.
void SetFieldLabel(QLabel* label, const QString& text);
// A holder for the controls a form has but never shows: outside the window, so that neither the
// window nor what a screen reader reads of it holds them. It goes when `form` goes.
QWidget* NeverShownHolder(QWidget* form);
// A label on white, as the forms show a value; returns the label.
QLabel* MakeWhite(QLabel* label);
// A button at its place that never makes itself a dialog's default button.
QPushButton* MakeButton(QWidget* parent, const QString& text, QRect place);

// On Wayland itself, where no program places its windows: `window`, a window the sky owns, goes to
// the compositor as a window of its own rather than as the sky's child, which compositors tend to
// centre over the sky; a window of its own is placed by the compositor's rule for new windows, which
// commonly looks for the place where it covers the least. Through X nothing changes: the forms place
// their windows, and those the sky owns stay above it.
void LetTheCompositorPlace(QWidget* window);

// Where the program cannot place its windows (Wayland itself), the editor and the list stand
// docked at the sky's sides inside its window rather than as windows of their own, which the
// compositor would put over the sky. Decided once from the platform; tests set it.
bool WindowsDocked();
void SetWindowsDocked(bool docked);
// `window` takes the keyboard: its own window comes forward and, docked in another one, the first
// control of it that takes the keyboard gets it unless one of its controls has it already.
void GiveKeyboard(QWidget* window);

// Escape alone closes `window`, as its close box does; true when the key was taken, so that a
// window's keyPressEvent hands every other key on.
bool CloseOnEscape(QWidget* window, const QKeyEvent* event);
