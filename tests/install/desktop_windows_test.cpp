// The windows as a desktop sees them, on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2):
// the editor and the list are tool windows owned by the sky, they keep usable minimum sizes, the
// sky keeps its logical size, a click at any control's centre reaches that control, and every
// label's text is seen whole.
#include "about/about.h"
#include "about/frm_cmp.h"
#include "about/frm_p.h"
#include "core/sky_window.h"
#include "core/wave_player.h"
#include "editor/frm_lb.h"
#include "editor/help.h"
#include "engine/globals.h"
#include "files/frm_export.h"
#include "files/frm_tk.h"
#include "platform/dialogs.h"
#include "playback/form1.h"
#include "show/frm_music.h"
#include "show/frm_set.h"
#include "show/mode_switch.h"
#include "tests/install/standard_folder_fixture.h"
#include "tests/support/window_tests.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace {

class DesktopWindows : public StandardFolderTest {
  protected:
    void SetUp() override {
        StandardFolderTest::SetUp();
        MsgBoxHook = [](const QString&, const QString&, MsgButtons) { return MsgResult::Ok; };
        EndProgram = [] {};
        sky = CreateForm1();
        sky->show();
        menuplay_Click(3); // edit mode opens the editor and the list
    }
    void TearDown() override {
        if (FrmP* about = AboutWindow()) about->close();
        if (FrmCmp* info = InformationWindow()) info->close();
        setup.reset(); // before the sky that owns them
        data.reset();
        exporter.reset();
        if (FrmMusic* music = MusicWindow()) music->hide();
        delete sky;
        MsgBoxHook = nullptr;
        StandardFolderTest::TearDown();
    }
    // Opens the windows the program has beside the sky, the editor and the list.
    void OpenEveryWindow() {
        ShowMusicWindow();
        exporter = std::make_unique<FrmExport>(sky);
        exporter->show();
        ShowAbout();
        ShowInformation();
        ShowHelpTopic(HelpTopic::Files);
        setup = std::make_unique<FrmSet>(sky);
        setup->show();
        data = std::make_unique<FrmTk>(sky);
        data->show();
    }
    // A window by its form's name (Form1, FrmP, FrmCmp and FrmLb have no meta-object of their own).
    std::string FormName(QWidget* window) const {
        return window == sky                   ? "Form1"
               : window == AboutWindow()       ? "FrmP"
               : window == InformationWindow() ? "FrmCmp"
               : window == HelpWindow()        ? "FrmLb"
                                               : window->metaObject()->className();
    }
    static QWidget* Window(const char* className) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String(className))
                return w;
        return nullptr;
    }

    Form1* sky = nullptr;
    std::unique_ptr<FrmSet> setup;
    std::unique_ptr<FrmTk> data;
    std::unique_ptr<FrmExport> exporter;
};

TEST_F(DesktopWindows, EditorAndListAreToolWindowsThatStayAboveTheSky) {
    for (const char* name : {"FrmCmd", "FrmList"}) {
        SCOPED_TRACE(name);
        QWidget* w = Window(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowType(), Qt::Tool) << "a tool window: above its owner, no task-bar entry";
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->window(), sky)
            << "owned by the sky, so the desktop keeps it above the sky";
    }
}

TEST_F(DesktopWindows, EditorAndListCannotShrinkBelowAUsableSize) {
    QWidget* editor = Window("FrmCmd");
    ASSERT_NE(editor, nullptr);
    // The name row, a frame caption with a row of bars, and the column's scroll bar with its arrows.
    EXPECT_GE(editor->minimumHeight(), 100);
    EXPECT_EQ(editor->minimumWidth(), editor->maximumWidth()) << "the editor's width is fixed";
    QWidget* list = Window("FrmList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->minimumSize(), list->maximumSize()) << "the list has one size";
    EXPECT_GE(list->minimumHeight(), 400);
}

TEST_F(DesktopWindows, SkyKeepsItsLogicalSizeAtDevicePixelRatioTwo) {
    ASSERT_DOUBLE_EQ(sky->devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 is set by main";
    EXPECT_EQ(sky->windowTitle(), QStringLiteral("Velmora　(400x300)dots"));
}

// Every control lies where a click at its centre reaches it, not under a label or a picture that
// happens to be drawn after it: in every window the program opens.
TEST_F(DesktopWindows, EveryControlOfEveryWindowIsTopmostAtItsCentre) {
    OpenEveryWindow();
    std::set<std::string> windowsWithControls;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            const bool takesInput =
                qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control) ||
                qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractItemView*>(control) ||
                qobject_cast<QGroupBox*>(control);
            if (!takesInput || !control->isVisibleTo(window) || control->window() != window) continue;
            const QPoint centre = control->mapTo(window, control->rect().center());
            if (!window->rect().contains(centre)) continue; // scrolled out of the editor's view
            QWidget* hit = window->childAt(centre);
            windowsWithControls.insert(FormName(window));
            EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
                << FormName(window) << ": " << control->metaObject()->className() << " "
                << control->objectName().toStdString() << " at " << centre.x() << "," << centre.y()
                << " lies under " << (hit ? hit->metaObject()->className() : "nothing");
        }
    }
    EXPECT_EQ(windowsWithControls, (std::set<std::string>{"FrmCmd", "FrmExport", "FrmLb", "FrmList",
                                                          "FrmMusic", "FrmP", "FrmSet", "FrmTk"}));
}

// Every label of every window the program opens draws its whole text, and nothing stands over it.
// The help body is left out: a topic longer than the window scrolls, its foot out of view.
TEST_F(DesktopWindows, EveryLabelOfEveryWindowIsDrawnWholeAndUncovered) {
    ShowShellTitles();
    OpenEveryWindow();
    std::set<std::string> windowsWithLabels;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        const std::string windowName = FormName(window);
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(window) || label->window() != window) continue;
            if (HelpWindow() && label == HelpWindow()->LbM) continue;
            windowsWithLabels.insert(windowName);
            const QPoint at = label->mapTo(window, QPoint());
            EXPECT_EQ(LabelTextFault(label), "") << windowName << ": label at " << at.x() << "," << at.y()
                                                 << " \"" << label->text().toStdString() << "\"";
        }
    }
    EXPECT_EQ(windowsWithLabels, (std::set<std::string>{"Form1", "FrmCmd", "FrmCmp", "FrmExport", "FrmLb",
                                                        "FrmList", "FrmMusic", "FrmP", "FrmSet", "FrmTk"}));
}

// Every button, option button and frame of every window shows its whole caption.
TEST_F(DesktopWindows, EveryCaptionOfEveryButtonAndFrameFitsIt) {
    OpenEveryWindow();
    std::set<std::string> windowsWithCaptions;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(window) || control->window() != window) continue;
            if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QGroupBox*>(control)) continue;
            windowsWithCaptions.insert(FormName(window));
            const QPoint at = control->mapTo(window, QPoint());
            EXPECT_EQ(CaptionFault(control), "")
                << FormName(window) << ": " << control->metaObject()->className() << " at " << at.x() << ","
                << at.y();
        }
    }
    EXPECT_EQ(windowsWithCaptions, (std::set<std::string>{"FrmCmd", "FrmExport", "FrmLb", "FrmList",
                                                          "FrmMusic", "FrmP", "FrmSet", "FrmTk"}));
}

} // namespace
