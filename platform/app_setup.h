// What the application needs before its first window: the Japanese font and the interface's language.
#pragma once

#include <QApplication>
#include <QStringList>
#include <string_view>

// IPA P Gothic stands in for "ＭＳ Ｐゴシック" and is the 9 point application font; the texts are in
// the language of the user's locale.
void SetUpApplication(QApplication& app);
// The windows' icon from the icon theme. Looking it up in the theme takes a few milliseconds, so the
// program sets it once its first picture is on the screen.
void SetApplicationIcon(QApplication& app);
// The fonts alone, for a tool that draws what the forms show.
void SetUpFormFonts();

// Fontconfig reads its configuration (some sixty files) at the first text measured, which is the
// menu bar's: 3 ms the first picture would wait for. A thread reads it meanwhile, started once the
// application object has set the locale and taken what it takes out of the environment; the window
// waits for it before its first text. Finishing twice, or without a start, does nothing.
void StartReadingFontConfiguration();
void FinishReadingFontConfiguration();

// The languages of the interface, one line each, by the code a locale gives them. The first is the
// sources' own, Japanese; every other one has its translation, translations/velmora_CODE.ts, made
// into velmora_CODE.qm by the build. A third language is its .ts file and its line here.
inline constexpr std::string_view InterfaceLanguages[] = {
    "ja",
    "en",
};
inline constexpr std::string_view OriginalLanguage = InterfaceLanguages[0];
// What a desktop gets whose languages have no line.
inline constexpr std::string_view FallbackLanguage = "en";

// The first of the user's languages (QLocale::system().uiLanguages(): LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) that the program speaks, as its line of InterfaceLanguages. C and POSIX are the original,
// which scripts and tests get; a list with none of the program's languages gets FallbackLanguage.
std::string_view LanguageOfLocale(const QStringList& uiLanguages);

// Installs the program's texts in `language` (a line of InterfaceLanguages) and Qt's own (its
// dialogs' buttons) in the same language, replacing those installed before. False, with a line on
// standard error, when the language has no line or its translation cannot be loaded: the interface
// is then in the original language.
bool InstallInterfaceLanguage(QCoreApplication& app, std::string_view language);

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
