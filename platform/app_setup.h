// What the application needs before its first window: the Japanese font and Qt's Japanese texts.
#pragma once

class QApplication;

// IPA P Gothic stands in for "ＭＳ Ｐゴシック" and is the 9 point application font;
// the standard buttons of Qt's dialogs read as on a Japanese desktop.
void SetUpApplication(QApplication& app);
