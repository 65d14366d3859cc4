// Keys for hands on a keyboard: F1 opens help from the sky and from the editor (the topic of the
// frame the keyboard is in), and Escape closes the help window, the About box and its information
// dialog.
#include "about/about.h"
#include "about/frm_cmp.h"
#include "about/frm_p.h"
#include "core/context.h"
#include "core/wave_player.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "editor/frm_lb.h"
#include "engine/globals.h"
#include "platform/dialogs.h"
#include "playback/form1.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void CloseWindows() {
    if (FrmLb* help = HelpWindow()) help->close();
    if (FrmP* about = AboutWindow()) about->close();
    if (FrmCmp* info = InformationWindow()) info->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ShownTitle() {
    return HelpWindow() && HelpWindow()->isVisible() ? HelpWindow()->LbT->text() : QString();
}

// Makes `window` the active one, as a click on it would, and presses `key` in it.
void PressIn(QWidget* window, QWidget* focus, Qt::Key key) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    if (focus) focus->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(focus ? focus : window, key);
}

// The sky with its own F1 stands behind the editor, which it owns, as in the program.
class EditorF1 : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        CloseWindows();
        UseRecordingWavePlayer(true);
        MsgBoxHook = [](const QString&, const QString&, MsgButtons) { return MsgResult::Ok; };
        EndProgram = [] {};
        OpenHelpTopic = ShowHelpTopic;
        sky = CreateForm1();
        sky->show();
        ShowEditor();
        editor = EditorWindow();
        ASSERT_EQ(editor->parentWidget(), sky);
    }
    void TearDown() override {
        CloseEditor();
        CloseWindows();
        delete sky;
        MsgBoxHook = nullptr;
        UseRecordingWavePlayer(false);
    }
    Form1* sky = nullptr;
    FrmCmd* editor = nullptr;
};

TEST_F(EditorF1, OpensTheTopicOfTheFrameTheKeyboardIsIn) {
    struct Row {
        QWidget* focus;
        const char* title;
    };
    const Row rows[] = {
        {editor->Hsc1[0], "「位置・速度など」"},      // 横位置
        {editor->Option1[3], "「ひろがり」"},         // 乱射
        {editor->Hsc1[20], "「起爆時の火花の並び」"}, // its 最低半径
        {editor->Hsc1[22], "「火幅」"},               // 最初
        {editor->Hsc1[17], "「花火の設定」"},         // 火花数
        {editor->Option3[4], "「色」"},               // 多色
        {editor->Hsc1[16], "「サウンド」"},           // 距離
        {editor->TextNam, "「各モードの説明」"},      // no frame: the topic of ヘルプ...
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        PressIn(editor, row.focus, Qt::Key_F1);
        EXPECT_EQ(ShownTitle().toStdString(), row.title);
        CloseWindows();
    }
}

TEST_F(EditorF1, EscapeClosesTheHelpWindowThatF1Opened) {
    PressIn(editor, editor->Hsc1[0], Qt::Key_F1);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(HelpWindow()))
        << "the help window takes the keyboard, for Escape";
    QTest::keyClick(HelpWindow(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_TRUE(editor->isVisible()) << "Escape closes the help window only";
}

TEST(SkyKeys, F1OpensTheTopicOfHelpInTheMenu) {
    ResetProgramState();
    CloseWindows();
    UseRecordingWavePlayer(true);
    MsgBoxHook = [](const QString&, const QString&, MsgButtons) { return MsgResult::Ok; };
    EndProgram = [] {};
    Form1* sky = CreateForm1();
    sky->show();
    PressIn(sky, nullptr, Qt::Key_F1);
    EXPECT_EQ(ShownTitle().toStdString(), "「各モードの説明」");
    CloseWindows();
    delete sky;
    MsgBoxHook = nullptr;
    UseRecordingWavePlayer(false);
}

// Escape closes each small window of its own, as its close box does, whichever control has the
// keyboard.
TEST(WindowKeys, EscapeClosesEachWindowLikeItsCloseBox) {
    struct Row {
        const char* window;
        void (*open)();
        QWidget* (*shown)();
        QWidget* (*focus)(); // the control pressed in, or null for the window itself
    };
    const Row rows[] = {
        {"About box", ShowAbout, [] { return static_cast<QWidget*>(AboutWindow()); },
         [] { return static_cast<QWidget*>(AboutWindow()->Command1); }},
        {"information dialog of 詳細", ShowInformation,
         [] { return static_cast<QWidget*>(InformationWindow()); }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        CloseWindows();
        row.open();
        QWidget* window = row.shown();
        ASSERT_NE(window, nullptr);
        PressIn(window, row.focus ? row.focus() : nullptr, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(row.shown(), nullptr);
    }
}

} // namespace
