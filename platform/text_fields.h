// Text boxes bound to a text field of a show file: they take only what the field can hold, so the
// text shown is the text the file will keep, and they say so when typing reaches the field's end.
#pragma once

#include <QString>

class QLineEdit;

// From now on typing into `box` stops where the code page 932 form of its text would pass `bytes`
// (the filling spaces at its end do not count), a character without that form is not taken, and a
// paste keeps what fits. When the bytes stop what was typed, pasted or committed by an input method,
// the box beeps and shows the limit of the field called `fieldName` in a tooltip.
void LimitToFieldBytes(QLineEdit* box, int bytes, const QString& fieldName);
// Sets a limited box's text as the field holds it, unchecked (a file may hold bytes that decode to
// no character, and showing them must not change the field), without the spaces that fill the
// field's end: the box shows and edits the text alone, and assigning it pads the field again to the
// same bytes.
void SetFieldText(QLineEdit* box, const QString& text);
// A field's text without the spaces that fill its end.
QString WithoutFilling(const QString& text);
// What the box says at its limit, e.g. "花火名は半角20文字（全角10文字）までです。"
QString FieldLimitText(const QString& fieldName, int bytes);
// The desktop's beep at a field's limit; tests swap it for a counter.
extern void (*FieldLimitBeep)();
