// Every trigger of a help topic, as a user works it: the editor's starred frames, the list window's
// labels and the main window's menu items, each showing its topic in the real help window.
#include "core/context.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "editor/frm_lb.h"
#include "engine/globals.h"
#include "files/file_list.h"
#include "files/frm_list.h"
#include "playback/form1.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HelpTriggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        CloseHelp();
        OpenHelpTopic = ShowHelpTopic;
        ShowEditor();
        editor = EditorWindow();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        CloseEditor();
        CloseHelp();
    }
    static void CloseHelp() {
        if (FrmLb* help = HelpWindow()) help->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString ShownTitle() { return HelpWindow() ? HelpWindow()->LbT->text() : QString(); }

    FrmCmd* editor = nullptr;
};

TEST_F(HelpTriggerTest, AClickOnEachFrameShowsItsTopic) {
    struct Row {
        QGroupBox* frame;
        const char* title;
    };
    const Row rows[] = {
        {editor->Frame4, "「位置・速度など」"},     {editor->Frame1, "「ひろがり」"},
        {editor->Frame2, "「起爆時の火花の並び」"}, {editor->Frame3, "「火幅」"},
        {editor->Frame5, "「花火の設定」"},         {editor->Frame6, "「色」"},
        {editor->Frame7, "「サウンド」"},
    };
    for (const Row& row : rows) {
        QTest::mouseClick(row.frame, Qt::LeftButton, {}, QPoint(60, 5)); // on the caption line
        EXPECT_EQ(ShownTitle(), QString::fromUtf8(row.title)) << row.frame->title().toStdString();
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_TRUE(HelpWindow()->isVisible());
    }
}

TEST_F(HelpTriggerTest, AClickOnABarOrLabelInsideAFrameOpensNothing) {
    QTest::mouseClick(editor->Hsc1[0], Qt::LeftButton);   // 横位置, in ★位置・速度など★
    QTest::mouseClick(editor->Hsc1[24], Qt::LeftButton);  // in ★火幅★
    QTest::mouseClick(editor->Label1[0], Qt::LeftButton); // a caption, whose click Qt hands to the frame
    QTest::mousePress(editor->Hsc1[10], Qt::RightButton); // inside ★ひろがり★, which answers any press
    QTest::mouseRelease(editor->Hsc1[10], Qt::RightButton);
    EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpTriggerTest, TheRightButtonOnSpreadOpensItsTopicAtThePress) {
    QTest::mousePress(editor->Frame1, Qt::RightButton, {}, QPoint(60, 5));
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("「ひろがり」"));
    QTest::mouseRelease(editor->Frame1, Qt::RightButton, {}, QPoint(60, 5));
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("「ひろがり」"));

    // The other frames want a left click: the right button there leaves the topic as it is.
    QTest::mouseClick(editor->Frame6, Qt::RightButton, {}, QPoint(60, 5));
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("「ひろがり」"));
}

TEST_F(HelpTriggerTest, ClickingColourWhileFlameWidthIsShownKeepsTheWindowInPlace) {
    QTest::mouseClick(editor->Frame3, Qt::LeftButton, {}, QPoint(60, 5));
    ASSERT_NE(HelpWindow(), nullptr);
    HelpWindow()->setGeometry(320, 240, 380, 200);
    const QRect placed = HelpWindow()->geometry();
    QTest::mouseClick(editor->Frame6, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("「色」"));
    EXPECT_EQ(HelpWindow()->geometry(), placed);
}

TEST_F(HelpTriggerTest, TheListWindowsLabelsOpenTheFileAndWarehouseTopics) {
    ShowList();
    FrmList* list = ListWindow();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->Label6, Qt::LeftButton);
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("「ファイル関係」"));
    EXPECT_TRUE(HelpWindow()->BodyText.startsWith(QLatin1Char('\r'))); // its first line is empty
    // "ｴﾃﾞｨｯﾄ中ﾌｧｲﾙ", "★倉庫★" and "大会名" all explain the warehouse.
    for (int i = 1; i < FrmList::Label3Count; ++i) {
        QTest::mouseClick(list->Label6, Qt::LeftButton);
        ASSERT_NE(list->Label3[i], nullptr);
        QTest::mouseClick(list->Label3[i], Qt::LeftButton);
        EXPECT_EQ(ShownTitle(), QString::fromUtf8("「倉庫」")) << list->Label3[i]->text().toStdString();
    }
    CloseList();
}

// A click is a press and a release on the label; Qt hands the release to the label the press was
// on wherever the mouse is let go, so a release outside it is no click.
TEST_F(HelpTriggerTest, TheListWindowsLabelsOpenTheirTopicOnlyForAClickOnThem) {
    ShowList();
    FrmList* list = ListWindow();
    ASSERT_NE(list, nullptr);
    for (QLabel* label : {list->Label6, list->Label3[1], list->Label3[2], list->Label3[3]}) {
        SCOPED_TRACE(label->text().toStdString());
        CloseHelp();
        const QPoint inside = label->rect().center();
        const QPoint outside(label->width() + 20, label->height() + 20);
        QTest::mousePress(label, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(label, Qt::LeftButton, {}, outside);
        EXPECT_EQ(HelpWindow(), nullptr) << "released off the label";
        QTest::mouseRelease(label, Qt::LeftButton, {}, inside);
        EXPECT_EQ(HelpWindow(), nullptr) << "a release with no press";
        QTest::mouseClick(label, Qt::RightButton, {}, inside);
        EXPECT_EQ(HelpWindow(), nullptr) << "the right button";
        QTest::mouseClick(label, Qt::LeftButton, {}, inside);
        EXPECT_NE(HelpWindow(), nullptr) << "a click";
    }
    CloseList();
}

TEST_F(HelpTriggerTest, TheMainWindowsMenuItemsOpenTheModeAndSizeTopics) {
    Form1 form; // the menus alone; the start-up is not needed for them
    form.MenuHelp->trigger();
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("「各モードの説明」"));
    form.MenuWinHelp->trigger();
    EXPECT_EQ(ShownTitle(), QString::fromUtf8("「ウィンドウサイズの変更」"));
}

} // namespace
