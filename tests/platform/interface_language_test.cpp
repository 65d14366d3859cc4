// The interface's language: chosen from the user's languages as Qt reads them from the locale, and
// installed with Qt's own texts in the same language.
#include "platform/app_setup.h"
#include "store/file_result.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

TEST(InterfaceLanguage, FollowsTheFirstLanguageOfTheLocaleThatTheProgramSpeaks) {
    using L = InterfaceLanguage;
    const struct {
        QStringList uiLanguages;
        L expected;
    } cases[] = {
        // LANG=C, C.UTF-8 and POSIX: the original, as scripts and tests have always seen it.
        {{"C"}, L::Japanese},
        {{"POSIX"}, L::Japanese},
        {{"ja-JP", "ja-Jpan-JP", "ja"}, L::Japanese},
        {{"ja"}, L::Japanese},
        {{"en-US", "en-Latn-US", "en"}, L::English},
        {{"en-GB", "en-Latn-GB"}, L::English},
        {{"en_AU"}, L::English},
        // A language without a translation of its own gets English...
        {{"de-DE", "de-Latn-DE", "de"}, L::English},
        {{"fr"}, L::English},
        {{}, L::English},
        // ...unless the user named one the program speaks after it (LANGUAGE=de:ja).
        {{"de", "de-Latn-DE", "de-DE", "ja", "ja-Jpan-JP", "ja-JP"}, L::Japanese},
        {{"de", "en"}, L::English},
        {{"en", "ja"}, L::English},
        // Not a Japanese prefix of another language.
        {{"jam"}, L::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfLocale(c.uiLanguages), c.expected) << c.uiLanguages.join(',').toStdString();
}

TEST(InterfaceLanguage, EnglishTranslatesTheProgramAndQtsOwnTextsAndJapaneseRestoresThem) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_FALSE(TranslationsFolder().isEmpty()) << "no translations beside the build tree";

    // The words of the parts without Qt (a file error's reason) follow the same language.
    ASSERT_TRUE(InstallInterfaceLanguage(*app, InterfaceLanguage::English));
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("Quit"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(FileErrorText(FileError::Missing), "The file was not found.");

    ASSERT_TRUE(InstallInterfaceLanguage(*app, InterfaceLanguage::Japanese));
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("終了"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_EQ(FileErrorText(FileError::Missing), "ファイルが見つかりません。");

    // Installing the same language twice leaves one translation, not two stacked.
    ASSERT_TRUE(InstallInterfaceLanguage(*app, InterfaceLanguage::English));
    ASSERT_TRUE(InstallInterfaceLanguage(*app, InterfaceLanguage::English));
    ASSERT_TRUE(InstallInterfaceLanguage(*app, InterfaceLanguage::Japanese));
    EXPECT_EQ(QCoreApplication::translate("Form1", "終了"), QStringLiteral("終了"));
}

} // namespace
