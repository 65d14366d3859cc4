// What the tests of the windows share: the application they run in, a check of a form's controls
// against a table of their places and captions, and a check of the text a label draws.
#pragma once

#include <QRect>
#include <initializer_list>
#include <string>

class QLabel;
class QWidget;

// Runs every test in the program's application object on the offscreen platform (unless QT_QPA_PLATFORM names
// another), in the program's font, with SDL's dummy audio driver (unless SDL_AUDIODRIVER names
// another). The test mains are this call.
int RunWindowTests(int argc, char** argv);

// One control of a form: where it stands in its parent, in pixels, and its caption ("" for none).
struct ControlPlace {
    QWidget* control;
    const char* caption;
    QRect place;
};

// Expects each control at its place and, where a caption is given, a label or button showing it.
void ExpectControlsAt(std::initializer_list<ControlPlace> table);

// What is wrong with the text a label draws, or "" when nothing is: the whole text is drawn inside
// the label (one line as wide as the text, no character run off an edge; wrapped text within its
// height), and no other control of its window stands over a pixel of it. Pixels outside the
// window (a column scrolled out of view) are not looked at. Labels without text pass.
std::string LabelTextFault(QLabel* label);

// What is wrong with the caption of a button, an option button or a frame, or "" when nothing is:
// its text, with the room its style draws around it (an option button's circle), fits the control's
// width. Controls without a caption pass.
std::string CaptionFault(QWidget* control);
