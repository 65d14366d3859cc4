// What the application needs before its first window: the Japanese font and Qt's Japanese texts.
#pragma once

#include <QApplication>

// IPA P Gothic stands in for "ＭＳ Ｐゴシック" and is the 9 point application font;
// the standard buttons of Qt's dialogs read as on a Japanese desktop.
void SetUpApplication(QApplication& app);

// The program's application object. Every window event and timer tick passes through notify(); an
// allocation that fails in one of them drops that one event with a line on standard error instead
// of ending the program (Qt cannot carry an exception through its event loop).
class VelmoraApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
