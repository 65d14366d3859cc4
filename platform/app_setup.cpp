// The application font, the font substitution of the forms' font, and the interface's language.
#include "platform/app_setup.h"

#include "store/file_result.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

void SetUpFormFonts() {
    const QString ipa = QStringLiteral("IPAPGothic");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), ipa);
    QFont font(ipa);
    font.setPointSize(9);
    QApplication::setFont(font);
}

namespace {

std::jthread fontConfigurationReader; // joined at the latest when the program ends

} // namespace

void StartReadingFontConfiguration() {
    if (fontConfigurationReader.joinable()) return;
    try {
        // The configuration fontconfig keeps for the whole run; Qt's own FcInit then finds it read.
        fontConfigurationReader = std::jthread([] { (void)FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt reads the configuration itself at the first text, as without this.
    }
}

void FinishReadingFontConfiguration() {
    if (fontConfigurationReader.joinable()) fontConfigurationReader.join();
}

namespace {

// The style's icon of a menu bar's extension button (shown when the menus do not fit), asked for as
// every menu bar is made; the standard styles read it from an image file, and the first image read
// loads every image format plugin (three libraries, a millisecond before the first picture). Read
// when it is first drawn instead, it is the same icon.
class ExtensionIconEngine : public QIconEngine {
  public:
    ExtensionIconEngine(QStyle* style, QStyle::StandardPixmap which) : style(style), which(which) {}
    QIconEngine* clone() const override { return new ExtensionIconEngine(style, which); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Real().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return read && real.isNull(); } // the standard styles have the icon

  private:
    QIcon& Real() {
        if (!read) {
            read = true;
            if (style) real = style->standardIcon(which);
        }
        return real;
    }
    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    bool read = false;
    QIcon real;
};

// The application's own style, drawing as the desktop's style does, but for when that icon is read.
class ApplicationStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if ((which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) &&
            !option)
            return QIcon(new ExtensionIconEngine(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void SetUpApplication(QApplication& app) {
    SetUpFormFonts();
    QApplication::setStyle(new ApplicationStyle);

    // The desktop matches the windows to the menu entry and its icon by this; the icon itself comes
    // with SetApplicationIcon.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));

    InstallInterfaceLanguage(app, LanguageOfLocale(QLocale::system().uiLanguages()));
}

void SetApplicationIcon(QApplication& app) {
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora")));
}

std::string_view LanguageOfLocale(const QStringList& uiLanguages) {
    for (const QString& name : uiLanguages) {
        if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return OriginalLanguage;
        // ja-JP, ja_JP.UTF-8 and ja all speak ja; a line may name a region too (pt_BR).
        const QString plain =
            QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).section(QLatin1Char('.'), 0, 0);
        for (std::string_view code : InterfaceLanguages) {
            const QString line = QString::fromLatin1(code.data(), qsizetype(code.size()));
            if (plain == line || plain.startsWith(line + QLatin1Char('_'))) return code;
        }
    }
    return FallbackLanguage;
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

bool InstallInterfaceLanguage(QCoreApplication& app, std::string_view language) {
    static QTranslator qtTexts, ownTexts;
    app.removeTranslator(&qtTexts);
    app.removeTranslator(&ownTexts);
    TranslateText = nullptr;
    const bool listed = std::find(std::begin(InterfaceLanguages), std::end(InterfaceLanguages), language) !=
                        std::end(InterfaceLanguages);
    const QString code = QString::fromLatin1(language.data(), qsizetype(language.size()));
    bool installed = language == OriginalLanguage;
    if (!listed) {
        std::fprintf(stderr, "velmora: the interface does not speak \"%s\"; it stays Japanese\n",
                     code.toLocal8Bit().constData());
    } else if (!installed) {
        const QString folder = TranslationsFolder();
        const QString file = QStringLiteral("velmora_") + code;
        if (!folder.isEmpty() && ownTexts.load(file, folder)) {
            app.installTranslator(&ownTexts);
            TranslateText = TranslateThroughQt;
            installed = true;
        } else {
            std::fprintf(stderr,
                         "velmora: the translation %s.qm was not found; the interface stays Japanese\n",
                         file.toLocal8Bit().constData());
        }
    }
    // Qt's own texts (the standard buttons of its dialogs) in the same language, where Qt has them;
    // English is Qt's own.
    const QString qtLanguage = installed ? code : QString::fromLatin1(OriginalLanguage.data());
    if (qtTexts.load(QStringLiteral("qtbase_") + qtLanguage,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    return installed;
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        std::fputs("velmora: out of memory; one event was dropped\n", stderr);
        return false;
    }
}
