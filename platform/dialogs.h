// Message boxes and the input box: English titles, Japanese texts, "\r" shown as a line break.
#pragma once

#include <QString>
#include <functional>

enum class MsgButtons { Ok, OkCancel };
enum class MsgResult { Ok, Cancel };

MsgResult MsgBox(const QString& text, const QString& title, MsgButtons buttons = MsgButtons::Ok);
// Returns the typed text, or an empty text on Cancel.
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText = QString());

// Tests answer the boxes instead of a person. Each hook sees what would have been shown.
extern std::function<MsgResult(const QString& text, const QString& title, MsgButtons)> MsgBoxHook;
extern std::function<QString(const QString& prompt, const QString& title)> InputBoxHook;
