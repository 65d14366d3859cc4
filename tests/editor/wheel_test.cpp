// The mouse wheel as a user turns it over the editor and the show setup dialog: it scrolls the
// editor's column wherever it is turned, and moves a bar only after a click has given it the
// keyboard, one small step a notch.
#include "core/context.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "engine/globals.h"
#include "show/frm_set.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace {

// Turns the wheel over `target` (eighths of a degree: 120 is one notch, negative is down), delivered
// as the window system delivers it, to the widget under the pointer and on to its parents.
void TurnWheel(QWidget* target, int eighths) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel); // only the window system's wheel goes on to the parents
    QApplication::instance()->notify(target, &wheel);
}

enum class Over { PosXBar, HeightBar, Frame4Caption, ValueBox, SpreadButton, NameBox };
enum class Focus { None, PosXBar, HeightBar };

struct WheelCase {
    const char* name;
    Over over;
    Focus focus;
    QList<int> turns; // wheel events in eighths of a degree
    int posX;         // 横位置 afterwards (400 before)
    int column;       // VScroll1 afterwards (0 before)
};

void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

const WheelCase WheelCases[] = {
    // Three notches down over 横位置 that was never clicked: the column moves three lines a notch.
    {"OverABarWithoutFocusScrollsTheColumn", Over::PosXBar, Focus::None, {-120, -120, -120}, 400, 9},
    {"UpOverABarWithoutFocusAtTheTopChangesNothing", Over::PosXBar, Focus::None, {120}, 400, 0},
    {"OverAFocusedBarStepsItByOneANotch", Over::PosXBar, Focus::PosXBar, {-120, -120, -120}, 403, 0},
    {"UpOverAFocusedBarStepsItBack", Over::PosXBar, Focus::PosXBar, {120, 120}, 398, 0},
    {"HalfNotchesAddUpToAStep", Over::PosXBar, Focus::PosXBar, {-60, -60, -60}, 401, 0},
    {"OverAnotherBarThanTheFocusedOneScrollsTheColumn", Over::PosXBar, Focus::HeightBar, {-120}, 400, 3},
    {"OverAFrameCaption", Over::Frame4Caption, Focus::None, {-120, -120}, 400, 6},
    {"OverAValueBox", Over::ValueBox, Focus::PosXBar, {-120}, 400, 3},
    {"OverAnOptionButton", Over::SpreadButton, Focus::None, {-120}, 400, 3},
    {"OverTheNameBox", Over::NameBox, Focus::None, {-120}, 400, 3},
};

class EditorWheel : public ::testing::TestWithParam<WheelCase> {
  protected:
    void SetUp() override {
        delete EditorWindow();
        ResetProgramState();
        Fireworks[CurrentNo].PosX = 400;
        ShowEditor();
        w = EditorWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(w->VScroll1->isEnabled()) << "the window at its first height needs the column's bar";
        ASSERT_EQ(QApplication::wheelScrollLines(), 3);
    }
    void TearDown() override {
        CloseEditor();
        delete EditorWindow();
    }
    FrmCmd* w = nullptr;
};

TEST_P(EditorWheel, ScrollsTheColumnUnlessTheBarUnderItHasTheKeyboard) {
    const WheelCase& c = GetParam();
    QWidget* focus = c.focus == Focus::PosXBar     ? w->Hsc1[0]
                     : c.focus == Focus::HeightBar ? w->Hsc1[1]
                                                   : nullptr;
    if (focus) QTest::mouseClick(focus, Qt::LeftButton, {}, QPoint(focus->width() / 2, 8)); // on the track
    if (focus) {
        ASSERT_TRUE(focus->hasFocus()) << "a click gives a bar the keyboard";
        // The click paged the bar; start from the record's value again.
        Fireworks[CurrentNo].PosX = 400;
        Fireworks[CurrentNo].PosY = 200;
        FillEditor();
    }
    const FireworkData before = Fireworks[CurrentNo];
    QWidget* const targets[] = {w->Hsc1[0], w->Hsc1[1], w->Frame4, w->Label2[0], w->Option1[3], w->TextNam};
    QWidget* target = targets[int(c.over)];
    for (int eighths : c.turns) TurnWheel(target, eighths);

    EXPECT_EQ(Fireworks[CurrentNo].PosX, float(c.posX));
    EXPECT_EQ(w->Hsc1[0]->value(), c.posX);
    EXPECT_EQ(w->VScroll1->value(), c.column);
    EXPECT_EQ(Fireworks[CurrentNo].PosY, before.PosY) << "no other bar moved";
    EXPECT_EQ(Fireworks[CurrentNo].SpreadMode, before.SpreadMode);
    // The column stands where its bar says.
    const double offset = c.column * double(ColumnHeight - w->height()) / 100.0;
    EXPECT_EQ(w->Frame4->y(), int(std::nearbyint(24 - offset)));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorWheel, ::testing::ValuesIn(WheelCases),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

TEST(ShowSetupWheel, TheRangeBarTakesTheWheelOnlyAfterAClick) {
    ResetProgramState();
    FrmSet dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QScrollBar* bar = dialog.HScroll1;
    bar->setValue(20);
    TurnWheel(bar, -120);
    TurnWheel(bar, -120);
    EXPECT_EQ(bar->value(), 20) << "a turn over the dialog leaves the range alone";
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("20"));

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 8)); // a page toward the click
    ASSERT_TRUE(bar->hasFocus());
    bar->setValue(20);
    TurnWheel(bar, -120);
    TurnWheel(bar, -120);
    EXPECT_EQ(bar->value(), 22);
    TurnWheel(bar, 120);
    EXPECT_EQ(bar->value(), 21);
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("21"));
}

} // namespace
