// The application font, the font substitution of the forms' font and Qt's Japanese translations.
#include "platform/app_setup.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <new>

void SetUpApplication(QApplication& app) {
    const QString ipa = QStringLiteral("IPAPGothic");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), ipa);
    QFont font(ipa);
    font.setPointSize(9);
    app.setFont(font);

    // The desktop matches the windows to the menu entry and its icon by these.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("velmora")));

    static QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        std::fputs("velmora: out of memory; one event was dropped\n", stderr);
        return false;
    }
}
