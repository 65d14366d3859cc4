// The README's pictures come from the real program: scripts/screenshots.sh makes them again under
// its own Xvfb, and the README shows the ones kept in docs/.
#include "tests/install/process.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReadmePictures, ScriptMakesTheSkyAndEditorPicturesFromTheRealProgram) {
    QTemporaryDir out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_SHOT_TRIES"), QStringLiteral("3")); // enough to catch a burst
    RunResult r = RunCommand(QStringLiteral("bash"),
                             {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/screenshots.sh"),
                              QStringLiteral(VELMORA_BUILD_DIR), out.path()},
                             env);
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();

    for (const char* language : {"", "-en"}) { // Japanese, then English
        SCOPED_TRACE(language);
        QImage sky(out.filePath(QStringLiteral("sky%1.png").arg(QLatin1String(language))));
        ASSERT_FALSE(sky.isNull());
        EXPECT_EQ(sky.width(), 802) << "the sky at 800 x 600 and the window's 2-pixel strip";
        EXPECT_GT(sky.height(), 602) << "the menu bar above the sky";
        QImage editor(out.filePath(QStringLiteral("editor%1.png").arg(QLatin1String(language))));
        ASSERT_FALSE(editor.isNull());
        EXPECT_GT(editor.width(), 402 + 2 * 200) << "editor, sky and list side by side";
    }
}

TEST(ReadmePictures, ReadmeShowsThePicturesKeptInDocs) {
    const QString readme = QString::fromUtf8(ReadBytes(QStringLiteral(VELMORA_SOURCE_DIR "/README.md")));
    for (const char* picture : {"docs/sky.png", "docs/editor.png", "docs/editor-en.png"}) {
        SCOPED_TRACE(picture);
        EXPECT_TRUE(readme.contains(QStringLiteral("](") + QLatin1String(picture) + QLatin1Char(')')));
        EXPECT_FALSE(QImage(QStringLiteral(VELMORA_SOURCE_DIR "/") + QLatin1String(picture)).isNull());
    }
}

} // namespace
