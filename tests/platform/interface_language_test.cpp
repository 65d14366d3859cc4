// The interface's language: chosen from the user's languages as Qt reads them from the locale, and
// installed with Qt's own texts in the same language.
#include "platform/app_setup.h"
#include "store/file_result.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <tuple>

namespace {

TEST(InterfaceLanguage, FollowsTheFirstLanguageOfTheLocaleThatTheProgramSpeaks) {
    constexpr std::string_view Japanese = "ja", English = "en";
    const struct {
        QStringList uiLanguages;
        std::string_view expected;
    } cases[] = {
        // LANG=C, C.UTF-8 and POSIX: the original, as scripts and tests have always seen it.
        {{"C"}, Japanese},
        {{"POSIX"}, Japanese},
        {{"ja-JP", "ja-Jpan-JP", "ja"}, Japanese},
        {{"ja"}, Japanese},
        {{"en-US", "en-Latn-US", "en"}, English},
        {{"en-GB", "en-Latn-GB"}, English},
        {{"en_AU"}, English},
        // A language without a translation of its own gets English...
        {{"de-DE", "de-Latn-DE", "de"}, English},
        {{"fr"}, English},
        {{}, English},
        // ...unless the user named one the program speaks after it (LANGUAGE=de:ja).
        {{"de", "de-Latn-DE", "de-DE", "ja", "ja-Jpan-JP", "ja-JP"}, Japanese},
        {{"de", "en"}, English},
        {{"en", "ja"}, English},
        // Not a Japanese prefix of another language.
        {{"jam"}, English},
        {{"ja_JP.UTF-8"}, Japanese},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfLocale(c.uiLanguages), c.expected) << c.uiLanguages.join(',').toStdString();
}

TEST(InterfaceLanguage, EnglishTranslatesTheProgramAndQtsOwnTextsAndJapaneseRestoresThem) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_FALSE(TranslationsFolder().isEmpty()) << "no translations beside the build tree";

    // The words of the parts without Qt (a file error's reason) follow the same language.
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "en"));
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("Quit"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(FileErrorText(FileError::Missing), "The file was not found.");

    ASSERT_TRUE(InstallInterfaceLanguage(*app, "ja"));
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("終了"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_EQ(FileErrorText(FileError::Missing), "ファイルが見つかりません。");

    // Installing the same language twice leaves one translation, not two stacked.
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "en"));
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "en"));
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "ja"));
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("終了"));

    // A language the list does not hold is refused, and leaves the original.
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "en"));
    EXPECT_FALSE(InstallInterfaceLanguage(*app, "xx"));
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("終了"));
}

// The list window's confirmations follow the file's name without a space ("a.tovをロードします。"):
// in English the words must not run into the name ("a.tovwill be loaded").
TEST(InterfaceLanguage, EnglishConfirmationsLeaveASpaceAfterTheFileNameTheyFollow) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "en"));
    for (const char* text : {"をロードします。よろしいですか？", "にセーブします。よろしいですか？"}) {
        const QString shown = QStringLiteral("a.tov") + QCoreApplication::translate("FrmList", text);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("a.tov ")) && shown.at(6).isLetter())
            << shown.toStdString();
    }
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "ja"));
}

// The list and the translations the build makes agree: each line but the original has its file,
// and a translation without a line (one that no locale could reach) fails here.
TEST(InterfaceLanguage, EveryTranslationHasItsLineAndEveryLineItsTranslation) {
    const QString folder = TranslationsFolder();
    ASSERT_FALSE(folder.isEmpty());
    QStringList made = QDir(folder).entryList({QStringLiteral("velmora_*.qm")}, QDir::Files, QDir::Name);
    QStringList listed;
    for (std::string_view code : InterfaceLanguages)
        if (code != OriginalLanguage) listed << QStringLiteral("velmora_%1.qm").arg(QLatin1String(code));
    listed.sort();
    EXPECT_EQ(made, listed);
    EXPECT_NE(std::find(std::begin(InterfaceLanguages), std::end(InterfaceLanguages), FallbackLanguage),
              std::end(InterfaceLanguages));
}

// A translation indents as its language does: none of its texts begins with the ideographic space
// that indents the Japanese ones (nor holds one anywhere).
TEST(InterfaceLanguage, NoTranslationHoldsTheIdeographicSpaceOfTheJapaneseIndent) {
    const QDir folder(QStringLiteral(VELMORA_TRANSLATIONS_SOURCE));
    const QStringList files = folder.entryList({QStringLiteral("velmora_*.ts")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QXmlStreamReader xml(&file);
        QString source;
        int translations = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == QLatin1String("translation")) {
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                ++translations;
                EXPECT_FALSE(text.contains(QChar(u'\u3000')))
                    << name.toStdString() << ": " << text.toStdString() << "\n  for " << source.toStdString();
            }
        }
        EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
        EXPECT_GT(translations, 100) << name.toStdString();
    }
}

// lrelease keeps one message of a context and text and drops the others: a second translation of
// the same text (a short label and the same word in a tooltip) would never be shown.
TEST(InterfaceLanguage, NoTranslationHoldsOneTextTwiceInOneContext) {
    const QDir folder(QStringLiteral(VELMORA_TRANSLATIONS_SOURCE));
    const QStringList files = folder.entryList({QStringLiteral("velmora_*.ts")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QXmlStreamReader xml(&file);
        QString context, source, comment;
        std::set<std::tuple<QString, QString, QString>> seen;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("message")) {
                EXPECT_TRUE(seen.emplace(context, source, comment).second)
                    << name.toStdString() << ": " << context.toStdString() << " holds \""
                    << source.toStdString() << "\" twice";
                source.clear(), comment.clear();
            }
            if (token != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == QLatin1String("comment"))
                comment = xml.readElementText();
        }
        EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
        EXPECT_GT(seen.size(), 100u) << name.toStdString();
    }
}

} // namespace
