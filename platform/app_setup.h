// What the application needs before its first window: the Japanese font and the interface's language.
#pragma once

#include <QApplication>
#include <QStringList>

// IPA P Gothic stands in for "ＭＳ Ｐゴシック" and is the 9 point application font; the texts are in
// the language of the user's locale.
void SetUpApplication(QApplication& app);
// The fonts alone, for a tool that draws what the forms show.
void SetUpFormFonts();

// Japanese is the interface's own language; English comes by translation.
enum class InterfaceLanguage { Japanese, English };

// The first of the user's languages (QLocale::system().uiLanguages(): LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) that the program speaks. C and POSIX are Japanese, the original that scripts and tests get;
// a list with neither Japanese nor English gets English.
InterfaceLanguage LanguageOfLocale(const QStringList& uiLanguages);

// Installs the program's texts in `language` and Qt's own (its dialogs' buttons) in the same
// language, replacing those installed before. False, with a line on standard error, when the
// translation cannot be loaded: the interface then stays Japanese.
bool InstallInterfaceLanguage(QCoreApplication& app, InterfaceLanguage language);

// The folder that holds the program's translations beside the running executable (installed or in
// the build tree), or an empty string when there is none.
QString TranslationsFolder();

// The program's application object. Every window event and timer tick passes through notify(); an
// allocation that fails in one of them drops that one event with a line on standard error instead
// of ending the program (Qt cannot carry an exception through its event loop).
class VelmoraApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
