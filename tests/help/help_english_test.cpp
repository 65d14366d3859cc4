// The help topics in English: every line of every topic has its English line, in the same place,
// with the same indent and the same ○ or ● mark, and the window shows the English topic.
#include "editor/frm_lb.h"
#include "editor/help.h"
#include "editor/help_topics.h"
#include "platform/app_setup.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class HelpInEnglish : public ::testing::Test {
  protected:
    void SetUp() override {
        app = qobject_cast<QApplication*>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(InstallInterfaceLanguage(*app, "en"));
    }
    void TearDown() override {
        if (FrmLb* window = HelpWindow()) window->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (app) InstallInterfaceLanguage(*app, "ja");
    }
    QApplication* app = nullptr;
};

// The blanks a line begins with, and its mark when the next character is one.
QString Lead(const QString& line) {
    int n = 0;
    while (n < line.size() && (line[n] == QChar(u' ') || line[n] == QChar(u'\u3000'))) ++n;
    QString lead = line.left(n);
    if (n < line.size() && (line[n] == QChar(u'○') || line[n] == QChar(u'●'))) lead += line[n];
    return lead;
}

TEST_F(HelpInEnglish, EveryTopicKeepsItsLinesIndentsAndMarks) {
    for (int t = 0; t < HelpTopicCount; ++t) {
        const HelpTopicText& topic = HelpTopics[t];
        SCOPED_TRACE(topic.Title);
        const QString title = QCoreApplication::translate("HelpTopics", topic.Title);
        EXPECT_NE(title, QString::fromUtf8(topic.Title));
        for (int i = 0; i < HelpLineCount(topic); ++i) {
            SCOPED_TRACE(i + 1);
            const QString japanese = QString::fromUtf8(topic.Lines[i]);
            const QString english = QCoreApplication::translate("HelpTopics", topic.Lines[i]);
            EXPECT_EQ(english.isEmpty(), japanese.isEmpty());
            if (japanese.isEmpty()) continue;
            EXPECT_NE(english, japanese);
            // English indents as English does: two ordinary spaces where the Japanese has an
            // ideographic one.
            EXPECT_EQ(Lead(english), QString(Lead(japanese)).replace(QChar(u'\u3000'), QStringLiteral("  ")))
                << english.toStdString();
            for (QChar c : english) // no Japanese left in the English text but the marks
                EXPECT_LT(c.unicode(), 0x3000) << english.toStdString();
        }
    }
}

TEST_F(HelpInEnglish, TheWindowShowsTheEnglishTopicUnderAnEnglishCaption) {
    ShowHelpTopic(HelpTopic::Colour);
    FrmLb* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Firework help   ○ basic  ● advanced"));
    EXPECT_EQ(window->LbT->text(), QStringLiteral("“Colour”"));
    EXPECT_TRUE(window->BodyText.startsWith(
        QStringLiteral("Sets the colour of the sparks and how it changes.\r  ○Base: ")))
        << window->BodyText.toStdString();
}

} // namespace
