// The About box FrmP: the About picture, the version line, the little fireworks animation and
// the button that opens the information dialog. It exists only while open.
#pragma once

#include "platform/tick_clock.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

class FrmP : public QWidget {
  public:
    explicit FrmP(QWidget* parent = nullptr);
    ~FrmP() override;

    QLabel* Picture3;      // the About picture, under every other control
    QLabel* Label2;        // the version line
    QLabel* Picture2;      // the current animation frame at its top-left corner
    QPushButton* Command1; // 詳細
    QLabel* Label1;        // credit line
    QLabel* Label4;        // contact line
    QLabel* Label3;        // two-line notice
    TickTimer Timer1;      // the animation clock, running while the window exists

    QImage Picture1;      // the hidden strip of animation frames, 93 x 340
    QImage Picture2Image; // what Picture2 shows, 97 x 25
    float Offset = 0;     // frame position
    float Step = 0;       // change of Offset per tick
    int ShownFrame = -1;  // strip frame drawn by the last tick, -1 before the first

    void Timer1_Timer();
    void Command1_Click();
    void Picture2_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Escape closes the box
};

// The open About box, or null while it is closed.
FrmP* AboutWindow();

// The strip frame shown for a frame position: Int(offset), held to the strip's frames 0..19.
int AnimationFrameFor(float offset);
