// Where the keyboard is, plain to see in every window: a ring in a strong blue around the control
// that has the focus, whatever the style draws of its own.
#pragma once

class QApplication;

void ShowFocusRing(QApplication& app);
