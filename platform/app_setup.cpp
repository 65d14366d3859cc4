// The application font, the font substitution of the forms' font, and the interface's language.
#include "platform/app_setup.h"

#include "store/file_result.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>

void SetUpFormFonts() {
    const QString ipa = QStringLiteral("IPAPGothic");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), ipa);
    QFont font(ipa);
    font.setPointSize(9);
    QApplication::setFont(font);
}

void SetUpApplication(QApplication& app) {
    SetUpFormFonts();

    // The desktop matches the windows to the menu entry and its icon by these.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora")));

    InstallInterfaceLanguage(app, LanguageOfLocale(QLocale::system().uiLanguages()));
}

InterfaceLanguage LanguageOfLocale(const QStringList& uiLanguages) {
    for (const QString& name : uiLanguages) {
        if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return InterfaceLanguage::Japanese;
        const QString language = name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (language == QLatin1String("ja")) return InterfaceLanguage::Japanese;
        if (language == QLatin1String("en")) return InterfaceLanguage::English;
    }
    return InterfaceLanguage::English;
}

QString TranslationsFolder() {
    // Installed, the program sits in libexec/velmora; in the build tree, it and the tests sit one
    // or two folders below share/velmora.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const char* relative : {VELMORA_TRANSLATIONS_FROM_PROGRAM, "../share/velmora/translations",
                                 "../../share/velmora/translations"}) {
        const QString folder = here.absoluteFilePath(QString::fromUtf8(relative));
        if (QFileInfo(folder).isDir()) return QDir::cleanPath(folder);
    }
    return QString();
}

namespace {

// The texts of the parts without Qt, through the installed translation; each kept for the run.
const char* TranslateThroughQt(const char* context, const char* text) {
    static std::unordered_map<std::string, std::string> shown;
    auto [entry, added] = shown.try_emplace(std::string(context) + '\x1f' + text);
    if (added) entry->second = QCoreApplication::translate(context, text).toStdString();
    return entry->second.c_str();
}

} // namespace

bool InstallInterfaceLanguage(QCoreApplication& app, InterfaceLanguage language) {
    static QTranslator qtTexts, ownTexts;
    app.removeTranslator(&qtTexts);
    app.removeTranslator(&ownTexts);
    TranslateText = nullptr;
    if (language == InterfaceLanguage::English) {
        // Qt's own texts are English already.
        const QString folder = TranslationsFolder();
        if (!folder.isEmpty() && ownTexts.load(QStringLiteral("velmora_en"), folder)) {
            app.installTranslator(&ownTexts);
            TranslateText = TranslateThroughQt;
            return true;
        }
        std::fputs("velmora: the English translation (velmora_en.qm) was not found; the interface "
                   "stays Japanese\n",
                   stderr);
    }
    // The standard buttons of Qt's dialogs read as on a Japanese desktop.
    if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    return language == InterfaceLanguage::Japanese;
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        std::fputs("velmora: out of memory; one event was dropped\n", stderr);
        return false;
    }
}
