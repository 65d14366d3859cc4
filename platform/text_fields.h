// Text boxes bound to a text field of a show file: they take only what the field can hold, so the
// text shown is the text the file will keep.
#pragma once

#include <QString>

class QLineEdit;

// From now on typing into `box` stops where the code page 932 form of its text would pass `bytes`
// (the filling spaces at its end do not count), a character without that form is not taken, and a
// paste keeps what fits.
void LimitToFieldBytes(QLineEdit* box, int bytes);
// Sets a limited box's text as the field holds it, unchecked: a file may hold bytes that decode to
// no character, and showing them must not change the field.
void SetFieldText(QLineEdit* box, const QString& text);
