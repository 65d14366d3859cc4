// The interface's language: chosen from the user's languages as Qt reads them from the locale, and
// installed with Qt's own texts in the same language.
#include "core/editor_rows.h"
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
#include <utility>
#include <vector>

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

// The option buttons' captions are as short as their fixed places force ("乱円", "Odd"): each
// button says what it does in whole words in its tooltip, in every language.
TEST(InterfaceLanguage, EveryOptionButtonIsExplainedInWholeWords) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(InstallInterfaceLanguage(*app, "en"));
    std::set<QString> said;
    for (const EditorOptionGroup& group : EditorOptionGroups)
        for (int k = 0; k < group.count; ++k) {
            const EditorOption& option = group.options[k];
            ASSERT_NE(option.tip, nullptr) << option.caption;
            const QString english = QCoreApplication::translate("FrmCmdWhole", option.tip);
            EXPECT_NE(english, QString::fromUtf8(option.tip)) << option.tip << " is not translated";
            EXPECT_GE(english.count(QLatin1Char(' ')), 3) << english.toStdString();
            EXPECT_TRUE(said.insert(english).second) << english.toStdString() << " explains two buttons";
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

// One message of a translation file, as lrelease reads it.
struct TsMessage {
    QString context, source, comment, translation;
};

// The messages of every translation file of the sources, by file name; a file that cannot be read
// or parsed whole fails the test that asks.
std::vector<std::pair<QString, std::vector<TsMessage>>> TranslationFiles() {
    const QDir folder(QStringLiteral(VELMORA_TRANSLATIONS_SOURCE));
    std::vector<std::pair<QString, std::vector<TsMessage>>> all;
    for (const QString& name : folder.entryList({QStringLiteral("velmora_*.ts")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QXmlStreamReader xml(&file);
        std::vector<TsMessage> messages;
        QString context;
        TsMessage m;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("message")) {
                m.context = context;
                messages.push_back(m);
                m = {};
            }
            if (token != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                m.source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == QLatin1String("comment"))
                m.comment = xml.readElementText();
            else if (xml.name() == QLatin1String("translation"))
                m.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
        EXPECT_GT(messages.size(), 100u) << name.toStdString();
        all.emplace_back(name, std::move(messages));
    }
    EXPECT_FALSE(all.empty());
    return all;
}

// A translation indents as its language does: none of its texts begins with the ideographic space
// that indents the Japanese ones (nor holds one anywhere).
TEST(InterfaceLanguage, NoTranslationHoldsTheIdeographicSpaceOfTheJapaneseIndent) {
    for (const auto& [name, messages] : TranslationFiles())
        for (const TsMessage& m : messages)
            EXPECT_FALSE(m.translation.contains(QChar(u'\u3000')))
                << name.toStdString() << ": " << m.translation.toStdString() << "\n  for "
                << m.source.toStdString();
}

// lrelease keeps one message of a context and text and drops the others: a second translation of
// the same text (a short label and the same word in a tooltip) would never be shown.
TEST(InterfaceLanguage, NoTranslationHoldsOneTextTwiceInOneContext) {
    for (const auto& [name, messages] : TranslationFiles()) {
        std::set<std::tuple<QString, QString, QString>> seen;
        for (const TsMessage& m : messages)
            EXPECT_TRUE(seen.emplace(m.context, m.source, m.comment).second)
                << name.toStdString() << ": " << m.context.toStdString() << " holds \""
                << m.source.toStdString() << "\" twice";
    }
}

} // namespace
