// The information dialog FrmCmp, opened by the About box's 詳細 button. It has no buttons; it is
// closed with its close box or Escape and exists only while open.
#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;

class FrmCmp : public QWidget {
  public:
    explicit FrmCmp(QWidget* parent = nullptr);

    QLabel* Label1; // a paragraph about the program
    QLabel* Label2; // one line below it

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

FrmCmp* InformationWindow(); // the open dialog, or null
void ShowInformation();      // open it modeless, or bring the open one forward
