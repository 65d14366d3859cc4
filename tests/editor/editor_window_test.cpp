// The firework editor driven as a user drives it: bars, option buttons, the name box, fills from the
// record, the sliding column, the resize rule, the remembered position and the frame clicks.
#include "core/context.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "engine/globals.h"
#include "files/file_list.h"
#include "files/frm_list.h"
#include "files/show_history.h"
#include "platform/focus_ring.h"
#include "platform/text_fields.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QUndoStack>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Filled by RecordTopic, which SetUp installs in place of the real help. A click then leaves an
// entry to compare instead of opening a window.
std::vector<HelpTopic> openedTopics;
void RecordTopic(HelpTopic topic) {
    openedTopics.push_back(topic);
}

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        delete EditorWindow(); // a fresh window: bars at their initial places, option 0 selected
        ResetProgramState();
        openedTopics.clear();
        OpenHelpTopic = RecordTopic;
        ShowEditor();
        w = EditorWindow();
        launchesBefore = LaunchCount;
    }
    void TearDown() override {
        CloseEditor();
        delete EditorWindow();
        OpenHelpTopic = ShowHelpTopic;
    }
    long Launches() const { return LaunchCount - launchesBefore; }
    FireworkData& Current() { return Fireworks[CurrentNo]; }
    QString Box(int i) const { return w->Label2[i]->text(); }

    FrmCmd* w = nullptr;
    long launchesBefore = 0;
};

// ---- Bars ----

TEST_F(EditorTest, BarsWriteTheirFieldOnTheBarsScaleAndRelaunchOnce) {
    struct Case {
        int bar, value;
        float FireworkData::*field;
        float stored;
    };
    const Case cases[] = {
        {1, 100, &FireworkData::PosY, 500},   // 高さ shows 600 - y
        {5, 5, &FireworkData::WindY, -5},     // 縦風↑ shows the wind upward
        {10, 33, &FireworkData::SpreadX, 33}, // the row captioned 横
        {11, 44, &FireworkData::SpreadY, 44}, // the row captioned 縦
        {7, -12, &FireworkData::GravX, -12},  // 横重力 stands above 縦重力 but is bar 7
        {24, -7, &FireworkData::WidthRate, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        // The baseline is taken again for each bar, since Launches() would add up over the whole
        // table.
        const long before = LaunchCount;
        w->Hsc1[c.bar]->setValue(c.value);
        EXPECT_EQ(Current().*c.field, c.stored);
        EXPECT_EQ(Box(c.bar), QString::number(c.value));
        EXPECT_EQ(LaunchCount - before, 1);
    }
}

TEST_F(EditorTest, SpreadRowsAreCaptionedCrosswise) {
    // Label and bar of one row have different indices here: label 11 stands beside bar 10, and
    // label 10 beside bar 11. Comparing the y positions pins the pairing.
    EXPECT_EQ(w->Label1[11]->text(), QStringLiteral("横"));
    EXPECT_EQ(w->Label1[11]->y(), w->Hsc1[10]->y());
    EXPECT_EQ(w->Label1[10]->text(), QStringLiteral("縦"));
    EXPECT_EQ(w->Label1[10]->y(), w->Hsc1[11]->y());
}

TEST_F(EditorTest, KeyboardAndTrackClicksMoveABarBySmallAndPageSteps) {
    w->Hsc1[0]->setFocus();
    // The bar starts at 400. An arrow key adds 1, giving 401, and PageUp takes off 10, giving 391;
    // each key press costs one launch.
    QTest::keyClick(w->Hsc1[0], Qt::Key_Right);
    EXPECT_EQ(Current().PosX, 401);
    QTest::keyClick(w->Hsc1[0], Qt::Key_PageUp);
    EXPECT_EQ(Current().PosX, 391);
    EXPECT_EQ(Launches(), 2);
}

TEST_F(EditorTest, ADragChangesTheRecordOnceWhenItEnds) {
    QScrollBar* bar = w->Hsc1[17];
    bar->setSliderDown(true);
    // While the slider is held down only its position moves, not its value, so the record keeps
    // its 40 through all five steps. Letting go commits 90 as a single change.
    for (int p = 50; p <= 90; p += 10) bar->setSliderPosition(p);
    EXPECT_EQ(Current().SparkCount, 40);
    EXPECT_EQ(Launches(), 0);
    bar->setSliderDown(false);
    EXPECT_EQ(Current().SparkCount, 90);
    EXPECT_EQ(Launches(), 1);
}

TEST_F(EditorTest, EqualFirstAndLastWidthDisablesTheRate) {
    w->Hsc1[23]->setValue(3); // 最後 to 最初's 3
    EXPECT_FALSE(w->Hsc1[24]->isEnabled());
    w->Hsc1[22]->setValue(4);
    EXPECT_TRUE(w->Hsc1[24]->isEnabled());

    // The same rule by the other route: the record is changed behind the controls, which learn of
    // it when FillEditor runs.
    Current().WidthFirst = Current().WidthLast = 6;
    FillEditor();
    EXPECT_FALSE(w->Hsc1[24]->isEnabled());
    Current().WidthLast = 2;
    FillEditor();
    EXPECT_TRUE(w->Hsc1[24]->isEnabled());
}

// ---- Option buttons ----

TEST_F(EditorTest, ManyColourEffectsHideTheSwatchAndDisableTheBaseColour) {
    QLabel* swatch = w->Label6[18];
    for (int k : {4, 5}) {
        // Going back to option 3 first makes the swatch visible again, so the second pass also
        // proves that its own click hides it. Two clicks in each of two passes and the last one
        // below make the five launches.
        QTest::mouseClick(w->Option3[3], Qt::LeftButton);
        ASSERT_TRUE(swatch->isVisible());
        QTest::mouseClick(w->Option3[k], Qt::LeftButton);
        EXPECT_EQ(Current().ColorEffect, float(k));
        EXPECT_FALSE(swatch->isVisible());
        EXPECT_FALSE(w->Hsc1[18]->isEnabled());
    }
    QTest::mouseClick(w->Option3[3], Qt::LeftButton); // マーブル
    EXPECT_TRUE(swatch->isVisible());
    EXPECT_TRUE(w->Hsc1[18]->isEnabled());
    EXPECT_EQ(Launches(), 5);
}

TEST_F(EditorTest, StoppingSparksDoesNotRelaunchButACrossSpreadDoes) {
    QTest::mouseClick(w->Option4[1], Qt::LeftButton);
    EXPECT_EQ(w->Option4[1]->text(), QStringLiteral("火花を止める"));
    EXPECT_EQ(Current().StopSparks, 1);
    // The count runs on through both halves of the test, so the 1 at the end belongs to the spread
    // alone.
    EXPECT_EQ(Launches(), 0);

    QTest::mouseClick(w->Option1[2], Qt::LeftButton);
    EXPECT_EQ(w->Option1[2]->text(), QStringLiteral("十字"));
    EXPECT_EQ(Current().SpreadMode, 2);
    EXPECT_EQ(Launches(), 1);
}

TEST_F(EditorTest, OptionButtonsStandInScreenOrderWithTheirIndices) {
    const char* spread[] = {"整射", "乱射", "十字", "四角"};
    // The array index is the value stored in SpreadMode, not the place on screen. The second
    // button from the left, at x = 56, is index 3.
    const int spreadIndex[] = {0, 3, 2, 1};
    for (int n = 0; n < 4; ++n) {
        QRadioButton* b = w->Option1[spreadIndex[n]];
        EXPECT_EQ(b->text(), QString::fromUtf8(spread[n]));
        EXPECT_EQ(b->x(), 8 + 48 * n);
        EXPECT_EQ(w->Option2[spreadIndex[n]]->x(), 8 + 48 * n);
    }
    EXPECT_EQ(w->Option2[3]->text(), QStringLiteral("乱円"));
    EXPECT_EQ(w->Option3[5]->text(), QStringLiteral("乱色"));
    EXPECT_EQ(w->Option3[5]->geometry().topLeft(), QPoint(120, 64));
}

// ---- Name ----

// The box shows and edits the name alone, read so by screen readers; the record keeps its 20 bytes
// padded as before, and typing at the end of the name is taken.
TEST_F(EditorTest, TheNameBoxHoldsTheNameWithoutItsFillingAndTypingAtItsEndIsTaken) {
    Current().Name.Assign(u"紅牡丹");
    const FireworkData before = Current();
    FillEditor();
    EXPECT_EQ(w->TextNam->text(), QStringLiteral("紅牡丹"));
    EXPECT_EQ(std::memcmp(&Current().Name, &before.Name, sizeof before.Name), 0) << "filling changes no byte";
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(w->TextNam);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("紅牡丹"));

    w->TextNam->setFocus();
    w->TextNam->end(false);
    QTest::keyClicks(w->TextNam, QStringLiteral("X"));
    EXPECT_EQ(w->TextNam->text(), QStringLiteral("紅牡丹X"));
    FireworkData typed = before;
    typed.Name.Assign(u"紅牡丹X"); // the bytes a name assigned whole gets: the text, then spaces
    EXPECT_EQ(std::memcmp(&Current().Name, &typed.Name, sizeof typed.Name), 0);
}

// Nothing of the editor is read that is not seen: the scroll value's label, always behind the
// column, is not in the window.
TEST_F(EditorTest, TheLabelBehindTheColumnIsNotInTheWindow) {
    EXPECT_NE(w->Label4->window(), w);
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(editor, nullptr);
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
        EXPECT_NE(a->object(), w->Label4);
        for (int k = 0; k < a->childCount(); ++k)
            if (QAccessibleInterface* c = a->child(k)) walk(c);
    };
    walk(editor);
}

// The ring round a focused bar stands above the rows after it, so its lower edge is never hidden.
TEST_F(EditorTest, TheFocusRingOfABarIsAboveTheNextRow) {
    static const bool ringShown = (ShowFocusRing(*qApp), true); // as the program's main does
    ASSERT_TRUE(ringShown);
    w->show();
    for (int i : {0, 2, 5, 28, 10, 12, 22, 14, 18, 29}) {
        SCOPED_TRACE(i);
        w->Hsc1[i]->setFocus();
        QApplication::processEvents();
        QWidget* frame = w->Hsc1[i]->parentWidget();
        QFocusFrame* ring = frame->findChild<QFocusFrame*>();
        ASSERT_NE(ring, nullptr);
        const QObjectList order = frame->children(); // bottom to top
        const qsizetype at = order.indexOf(ring);
        for (qsizetype k = at + 1; k < order.size(); ++k)
            if (auto* above = qobject_cast<QWidget*>(order[k]); above && above->isVisible()) {
                EXPECT_FALSE(above->geometry().intersects(ring->geometry()))
                    << above->metaObject()->className() << " covers it";
            }
    }
}

TEST_F(EditorTest, TypingANameStopsAtTwentyBytesAndNeverRelaunches) {
    w->TextNam->clear();
    // 25 letters are typed and the box takes the first 20, up to T.
    QTest::keyClicks(w->TextNam, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(w->TextNam->text(),
              QStringLiteral("ABCDEFGHIJKLMNOPQRST")); // the box shows what the file keeps
    EXPECT_EQ(Current().Name.Text(), u"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(Launches(), 0);
    EXPECT_EQ(CurrentNo, 0);

    w->TextNam->setText(QStringLiteral("菊"));
    // Shorter names are padded with blanks to twenty characters, here one kanji and nineteen
    // blanks. Comparisons with the stored name must include them.
    EXPECT_EQ(Current().Name.Text(), std::u16string(u"菊") + std::u16string(19, u' '));
}

TEST_F(EditorTest, TypingWhileTheListIsOpenRewritesItsEntry) {
    ShowList();
    ListWindow()->List1->setCurrentRow(5); // as a click on entry 5
    ASSERT_EQ(CurrentNo, 5);
    // Taken after the selection, so that a launch caused by choosing entry 5 is left out and the
    // typing alone is measured.
    const long before = LaunchCount;
    w->TextNam->clear();
    QTest::keyClicks(w->TextNam, QStringLiteral("abcdefghijklmnopqrstuvwxy"));
    EXPECT_EQ(ListWindow()->List1->item(5)->text(), QStringLiteral("05:abcdefghijklmnopqrst"));
    // Rewriting the entry must not move the selection, or the following keys would go into another
    // firework's record.
    EXPECT_EQ(ListWindow()->List1->currentRow(), 5);
    EXPECT_EQ(LaunchCount, before);
    CloseList();
}

TEST_F(EditorTest, ANameTypedWhileTheListIsClosedShowsWhenItOpens) {
    ASSERT_FALSE(IsListOpen());
    // With the list closed the name goes into the record alone. The list has to pick it up from
    // there when it opens, and typing must not open it.
    w->TextNam->setText(QStringLiteral("冬の星"));
    EXPECT_FALSE(IsListOpen());
    EXPECT_EQ(CurrentNo, 0);
    ShowList();
    EXPECT_EQ(ListWindow()->List1->item(0)->text(), QStringLiteral("00:冬の星                 "));
    CloseList();
}

// ---- Typing a value ----

int beeps = 0;
void CountBeep() {
    ++beeps;
}

// How a typed value ends: Enter, Esc, the keyboard moving on to the next control, or not at all.
enum class TypedEnd { Enter, Esc, FocusOut, None };

struct TypedCase {
    const char* name;
    int bar;
    const char* typed; // UTF-8
    TypedEnd end;
    double kept;       // the row's value afterwards, on the bar's scale; NaN for the value before
    const char* shown; // the box afterwards; null for the value before
    int barAt;         // where the bar stands afterwards
    bool refused;      // one beep and the range in a tooltip
};
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorTyping : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        beeps = 0;
        FieldLimitBeep = CountBeep;
        // Focus moves, and leaves a box, only in the active window.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        StartNewHistory();
    }
    void TearDown() override {
        QToolTip::hideText();
        FieldLimitBeep = QApplication::beep;
        EditorTest::TearDown();
    }
    // A click into the box (which selects its value) and the keys of `text`.
    void Type(int bar, const char* text) {
        QLineEdit* box = w->Label2[bar];
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, 8));
        ASSERT_TRUE(box->hasFocus());
        const QString keys = QString::fromUtf8(text);
        if (keys.toLatin1() == keys.toUtf8()) {
            QTest::keyClicks(box, keys);
        } else { // as an input method commits what it has composed
            QInputMethodEvent composed;
            composed.setCommitString(keys);
            QApplication::sendEvent(box, &composed);
        }
    }
    double Value(int bar) { return RowValue(*RowOfBar(bar), Current()); }
    int Steps() const { return ShowHistory()->count(); }
};

constexpr int Stays = std::numeric_limits<int>::min(); // the bar where it stood

class EditorTyped : public EditorTyping, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(EditorTyped, CommitsOneStepOrGivesTheOldValueBack) {
    const TypedCase& c = GetParam();
    const EditorRow& row = *RowOfBar(c.bar);
    const double before = Value(c.bar);
    const QString shownBefore = Box(c.bar);
    const int barBefore = w->Hsc1[c.bar]->value();
    Type(c.bar, c.typed);
    switch (c.end) {
    case TypedEnd::Enter:
        QTest::keyClick(w->Label2[c.bar], Qt::Key_Return);
        break;
    case TypedEnd::Esc:
        QTest::keyClick(w->Label2[c.bar], Qt::Key_Escape);
        break;
    case TypedEnd::FocusOut:
        QTest::keyClick(w->Label2[c.bar], Qt::Key_Tab);
        EXPECT_TRUE(w->Hsc1[c.bar]->hasFocus()) << "Tab goes on from a row's box to its bar";
        QCoreApplication::processEvents(); // a tooltip for a box left waits until the focus has moved
        break;
    case TypedEnd::None:
        break;
    }
    const bool changes = !std::isnan(c.kept) && c.kept != before;
    EXPECT_EQ(Value(c.bar), std::isnan(c.kept) ? before : c.kept);
    EXPECT_EQ(Box(c.bar), c.shown ? QString::fromUtf8(c.shown) : shownBefore);
    EXPECT_EQ(w->Hsc1[c.bar]->value(), c.barAt == Stays ? barBefore : c.barAt);
    EXPECT_EQ(Steps(), changes ? 1 : 0);
    EXPECT_EQ(Launches(), changes ? 1 : 0);
    EXPECT_EQ(beeps, c.refused ? 1 : 0);
    if (c.refused) {
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(),
                  QStringLiteral("次の範囲の数を入れてください。\n") + w->Label2[c.bar]->toolTip());
        EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("%1 から %2").arg(row.min).arg(row.max)));
        QTest::keyClicks(w->Label2[c.bar], QStringLiteral("1"));
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            << "the range is said until the next value is typed";
        QTest::keyClick(w->Label2[c.bar], Qt::Key_Escape);
    }
    if (c.end != TypedEnd::None) {
        EXPECT_FALSE(w->Label2[c.bar]->isModified()) << "the box holds the firework's value again";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(w->Label2[c.bar])->text(QAccessible::Name),
                  Box(c.bar))
            << "read as its number";
    }
    if (changes) { // one undo gives the old value back, in the box and on the bar
        UndoShowEdit();
        EXPECT_EQ(Value(c.bar), before);
        EXPECT_EQ(Box(c.bar), shownBefore);
        EXPECT_EQ(w->Hsc1[c.bar]->value(), barBefore);
    }
}

constexpr double Before = std::numeric_limits<double>::quiet_NaN();
// 横位置 starts at 400 of 0 to 800, 火花数 at 40 of 1 to 130; 高さ is 600 less PosY, 縦風↑ the
// wind negated; 横幅 keeps fractions, 火花数 whole numbers.
const TypedCase TypedCases[] = {
    {"InRange", 0, "120", TypedEnd::Enter, 120, "120", 120, false},
    {"AtTheLowEnd", 17, "1", TypedEnd::Enter, 1, "1", 1, false},
    {"AtTheHighEnd", 17, "130", TypedEnd::Enter, 130, "130", 130, false},
    {"ThroughTheHeightScale", 1, "100", TypedEnd::Enter, 100, "100", 100, false},
    {"ThroughTheNegatedWind", 5, "-7", TypedEnd::Enter, -7, "-7", -7, false},
    {"LeavingTheBoxCommits", 3, "-50", TypedEnd::FocusOut, -50, "-50", -50, false},
    {"EscGivesTheOldValueBack", 17, "77", TypedEnd::Esc, Before, nullptr, Stays, false},
    {"BelowTheRange", 17, "0", TypedEnd::Enter, Before, nullptr, Stays, true},
    {"AboveTheRange", 17, "131", TypedEnd::Enter, Before, nullptr, Stays, true},
    {"AboveTheRangeByAFraction", 17, "130.4", TypedEnd::Enter, Before, nullptr, Stays, true},
    {"BelowTheRangeLeavingTheBox", 0, "-1", TypedEnd::FocusOut, Before, nullptr, Stays, true},
    {"NotANumber", 0, "abc", TypedEnd::Enter, Before, nullptr, Stays, true},
    {"NothingLeft", 0, "\b", TypedEnd::Enter, Before, nullptr, Stays, true},
    {"NoFiniteNumber", 0, "inf", TypedEnd::Enter, Before, nullptr, Stays, true},
    {"TheSameValue", 0, "400", TypedEnd::Enter, Before, nullptr, Stays, false},
    {"TheSameValueWrittenOtherwise", 0, "400.0", TypedEnd::Enter, Before, "400", Stays, false},
    // A fraction stays where the field keeps one (the bar on the nearest whole number, as for a
    // file's fraction); a field of whole numbers keeps the nearest, a half rounded up.
    {"AFractionWhereTheFieldKeepsIt", 12, "12.25", TypedEnd::Enter, 12.25, "12.25", 12, false},
    {"AFractionWhereTheFieldKeepsWholeNumbers", 17, "12.5", TypedEnd::Enter, 13, "13", 13, false},
    {"AFractionThatRoundsToTheValueItHas", 17, "40.3", TypedEnd::Enter, Before, "40", Stays, false},
    {"FullWidthDigits", 17, "１２０", TypedEnd::Enter, 120, "120", 120, false},
    {"FullWidthMinus", 2, "－１５", TypedEnd::Enter, -15, "-15", -15, false},
    {"TypingNotEndedCommitsNothing", 17, "77", TypedEnd::None, Before, "77", Stays, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditorTyped, ::testing::ValuesIn(TypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The box takes what was typed in it and replaces its value: a click selects the value.
TEST_F(EditorTyping, AClickSelectsTheValueSoThatTypingReplacesIt) {
    Type(0, "2");
    EXPECT_EQ(Box(0), QStringLiteral("2"));
    QTest::keyClick(w->Label2[0], Qt::Key_Return);
    EXPECT_EQ(Current().PosX, 2);
    EXPECT_TRUE(w->Label2[0]->hasSelectedText()) << "ready for the next value";
}

// A value typed and then the click on its bar that leaves the box are two steps, undone one by one.
TEST_F(EditorTyping, TheClickThatLeavesTheBoxForItsBarIsAStepOfItsOwn) {
    Type(0, "50");
    QScrollBar* bar = w->Hsc1[0];
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      QPoint(bar->width() - 4, bar->height() / 2)); // its right arrow
    EXPECT_EQ(Current().PosX, 51);
    EXPECT_EQ(Box(0), QStringLiteral("51"));
    EXPECT_EQ(Steps(), 2);
    UndoShowEdit();
    EXPECT_EQ(Current().PosX, 50);
    EXPECT_EQ(Box(0), QStringLiteral("50"));
    UndoShowEdit();
    EXPECT_EQ(Current().PosX, 400);
}

// Half a value typed belongs to the firework it was typed on, as it was: a fill of that firework
// unchanged keeps it; an undo, or another firework chosen in the list, drops it, and nothing of it
// reaches any firework.
TEST_F(EditorTyping, HalfTypedValueIsKeptOnlyWhileItsFireworkIsUnchanged) {
    const int sparks = 17;
    Type(sparks, "77");
    FillEditor();
    EXPECT_EQ(Box(sparks), QStringLiteral("77"));
    QTest::keyClick(w->Label2[sparks], Qt::Key_Return);
    EXPECT_EQ(Current().SparkCount, 77);

    Type(sparks, "99");
    UndoShowEdit(); // the firework changes under the box
    EXPECT_EQ(Current().SparkCount, 40);
    EXPECT_EQ(Box(sparks), QStringLiteral("40"));
    QTest::keyClick(w->Label2[sparks], Qt::Key_Return);
    EXPECT_EQ(Current().SparkCount, 40);
    EXPECT_EQ(Steps(), 1);

    ShowList();
    Fireworks[5].SparkCount = 12;
    const FireworkData fifth = Fireworks[5], first = Fireworks[0];
    Type(sparks, "88");
    ListWindow()->List1->setCurrentRow(5); // as a click on entry 5, the keyboard still in the box
    ASSERT_EQ(CurrentNo, 5);
    EXPECT_EQ(Box(sparks), QStringLiteral("12"));
    QTest::keyClick(w->Label2[sparks], Qt::Key_Return);
    w->TextNam->setFocus(); // and leaving it
    EXPECT_EQ(std::memcmp(&Fireworks[5], &fifth, sizeof fifth), 0);
    EXPECT_EQ(std::memcmp(&Fireworks[0], &first, sizeof first), 0);
    EXPECT_EQ(beeps, 0);
    CloseList();
}

// A value beyond its bar, only looked at in its box, stays as it is.
TEST_F(EditorTyping, AValueBeyondItsBarIsKeptThroughAVisitToItsBox) {
    Current().SparkCount = 300;
    FillEditor();
    const FireworkData before = Current();
    QTest::mouseClick(w->Label2[17], Qt::LeftButton);
    QTest::keyClick(w->Label2[17], Qt::Key_Return);
    w->TextNam->setFocus();
    EXPECT_EQ(std::memcmp(&Current(), &before, sizeof before), 0);
    EXPECT_EQ(Box(17), QStringLiteral("300"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(Steps(), 0);
}

// A typed base colour and first width are followed as the bar's are: the swatch, the rate's row.
TEST_F(EditorTyping, WhatFollowsARowFollowsItsTypedValue) {
    Type(18, "12");
    QTest::keyClick(w->Label2[18], Qt::Key_Return);
    EXPECT_EQ(w->Label6[18]->palette().color(QPalette::Window), QColor(255, 0, 0));
    Type(22, "0"); // 最初 to 最後's 0: the rate has no say, and its box takes no typing
    QTest::keyClick(w->Label2[22], Qt::Key_Return);
    EXPECT_FALSE(w->Hsc1[24]->isEnabled());
    EXPECT_TRUE(w->Label2[24]->isReadOnly());
    const float rate = Current().WidthRate;
    Type(24, "5");
    QTest::keyClick(w->Label2[24], Qt::Key_Return);
    EXPECT_EQ(Current().WidthRate, rate);
}

// The keyboard goes through each row's box, then its bar; F1 in a box explains its frame.
TEST_F(EditorTyping, TabGoesFromEachBoxToItsBarAndF1ExplainsTheBoxsFrame) {
    w->TextNam->setFocus();
    QTest::keyClick(w->TextNam, Qt::Key_Tab);
    EXPECT_TRUE(w->Label2[0]->hasFocus());
    EXPECT_EQ(w->Label2[0]->selectedText(), QStringLiteral("400"));
    QTest::keyClick(w->Label2[0], Qt::Key_Tab);
    EXPECT_TRUE(w->Hsc1[0]->hasFocus());
    QTest::keyClick(w->Hsc1[0], Qt::Key_Tab);
    EXPECT_TRUE(w->Label2[1]->hasFocus());

    w->Label2[21]->setFocus();
    QTest::keyClick(w->Label2[21], Qt::Key_F1);
    EXPECT_EQ(openedTopics, std::vector<HelpTopic>{HelpTopic::Spread});
}

// In a low window, Tab slides the column to the row it reaches, box or bar, and Shift+Tab back.
TEST_F(EditorTyping, TabBringsTheRowItReachesIntoView) {
    w->resize(w->width(), 300);
    ASSERT_TRUE(w->VScroll1->isEnabled());
    const auto seen = [this](QWidget* c) {
        const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
        return w->rect().contains(at);
    };
    // 音 and 距離, the last rows, from 基本色's bar above them.
    w->Hsc1[18]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(seen(w->Hsc1[18]));
    ASSERT_FALSE(seen(w->Label2[16]));
    for (QWidget* next : {static_cast<QWidget*>(w->Label2[29]), static_cast<QWidget*>(w->Hsc1[29]),
                          static_cast<QWidget*>(w->Label2[16])}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next);
        EXPECT_TRUE(seen(next)) << next->metaObject()->className();
    }
    w->VScroll1->setValue(100);
    w->Label2[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->Label2[1], Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), w->Hsc1[0]);
    EXPECT_TRUE(seen(w->Hsc1[0]));
}

// ---- Filling from the record ----

// Showing a firework never changes it: a fraction is shown and kept while the bar stands at its
// Each option button explains itself, as the rows' parts do.
TEST_F(EditorTest, EveryOptionButtonHasItsWholeWordsAsTooltip) {
    QRadioButton* const* groups[] = {w->Option1, w->Option2, w->Option3, w->Option4};
    for (int g = 0; g < OptionGroupCount; ++g) {
        const EditorOptionGroup& group = EditorOptionGroups[g];
        for (int k = 0; k < group.count; ++k) {
            const EditorOption& option = group.options[k];
            EXPECT_EQ(groups[g][option.index]->toolTip(), QString::fromUtf8(option.tip)) << option.caption;
        }
    }
}

// nearest whole number, whether the bar had to move there or stood there already.
TEST_F(EditorTest, FillShowsAFractionAndKeepsItWhereverTheBarStood) {
    for (const char* before : {"bar moves", "bar stands"}) {
        SCOPED_TRACE(before);
        Current().ShapeWidth = 12.5f;
        FillEditor();
        EXPECT_EQ(w->Hsc1[12]->value(), 12);
        EXPECT_EQ(Box(12), QStringLiteral("12.5"));
        EXPECT_EQ(Current().ShapeWidth, 12.5f);
    }
    EXPECT_EQ(Launches(), 0);
    EXPECT_EQ(Loading, 0);
}

// One edit made directly to the record, and the number of launches the following FillEditor must
// cause. The edit is a plain function pointer, so its lambda can capture nothing.
struct FillCase {
    const char* name;
    void (*change)(FireworkData&);
    long launches;
};
// GoogleTest finds this by the argument's type and prints the case name in messages, where it
// would otherwise show the raw bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorFill : public EditorTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(EditorFill, RelaunchesOncePerChangedSelectionAndNeverForBars) {
    const FillCase& c = GetParam();
    c.change(Current());
    // Copied after the edit and before the fill. Controls report changes while they are being
    // filled, and none of those reports may put an old value back into the record.
    const FireworkData expected = Current();
    FillEditor();
    EXPECT_EQ(Launches(), c.launches);
    EXPECT_EQ(Current().PosX, expected.PosX);
    EXPECT_EQ(Current().SpreadMode, expected.SpreadMode);
    EXPECT_EQ(Current().ColorEffect, expected.ColorEffect);
}

// Spread, arrangement and colour each add one launch when their selection moves, so changing all
// three gives 3. Bars and StopSparks add none. Each value differs from the initial option 0, since
// choosing the same option again would be no change.
INSTANTIATE_TEST_SUITE_P(
    Changes, EditorFill,
    ::testing::Values(
        FillCase{"OnlyBars", [](FireworkData& f) { f.PosX = 10, f.SparkCount = 99, f.Wait = 7; }, 0},
        FillCase{"StopSparks", [](FireworkData& f) { f.StopSparks = 1; }, 0},
        FillCase{"Spread", [](FireworkData& f) { f.SpreadMode = 3; }, 1},
        FillCase{"ArrangementAndColour", [](FireworkData& f) { f.Arrangement = 1, f.ColorEffect = 5; }, 2},
        FillCase{"AllThree", [](FireworkData& f) { f.SpreadMode = 2, f.Arrangement = 2, f.ColorEffect = 2; },
                 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A value beyond a bar or an option group (a file written by velmora-tov or another program, or
// damaged) is shown as it is and kept: filling the editor changes no byte of the record, and only
// the person's own change of that row changes it, as one undoable step.
TEST_F(EditorTest, AValueBeyondItsBarIsShownAndKeptUntilThatRowIsChanged) {
    FireworkData& f = Current();
    f.PosX = 900;
    f.GravY = std::nanf("");
    f.SparkCount = 300;
    f.BaseColor = 40;
    f.SpreadMode = 9;
    f.ColorEffect = std::nanf("");
    f.StopSparks = -3;
    const FireworkData before = f;
    const int launches = Launches();
    FillEditor();
    EXPECT_EQ(std::memcmp(&f, &before, sizeof f), 0) << "filling the editor changed the record";
    EXPECT_EQ(Box(0), QStringLiteral("900"));
    EXPECT_EQ(w->Hsc1[0]->value(), 800);
    const int sparks = 17; // 火花数
    EXPECT_EQ(Box(sparks), QStringLiteral("300"));
    EXPECT_EQ(w->Hsc1[sparks]->value(), 130);
    EXPECT_EQ(Loading, 0);
    EXPECT_EQ(Launches(), launches);
    // Changing another row leaves the value beyond its bar as it is.
    w->Hsc1[1]->setValue(w->Hsc1[1]->value() - 1);
    EXPECT_EQ(f.SparkCount, 300);
    EXPECT_EQ(f.PosX, 900);
    // Changing that row is the person's step, and an undo brings the 300 back.
    w->Hsc1[sparks]->setValue(129);
    EXPECT_EQ(f.SparkCount, 129);
    UndoShowEdit();
    EXPECT_EQ(f.SparkCount, 300);
    EXPECT_EQ(Box(sparks), QStringLiteral("300"));
}

TEST_F(EditorTest, OpeningShowsTheCurrentFireworkWithTheSkyDependentRanges) {
    CloseEditor();
    EXPECT_FALSE(IsEditorOpen());
    CurrentNo = 7;
    Fireworks[7].PosY = 150;
    Fireworks[7].WindY = 3;
    Fireworks[7].Name.Assign(u"しだれ柳");
    ShowEditor();
    EXPECT_TRUE(IsEditorOpen());
    EXPECT_EQ(w->Hsc1[1]->value(), 450);
    EXPECT_EQ(Box(5), QStringLiteral("-3"));
    EXPECT_EQ(w->TextNam->text(), QStringLiteral("しだれ柳")); // without the spaces that fill the field
    EXPECT_EQ(w->Hsc1[12]->maximum(), 1600);
    EXPECT_EQ(w->Hsc1[13]->maximum(), 1200);
    EXPECT_EQ(w->Hsc1[3]->minimum(), -100);
}

TEST_F(EditorTest, TheHiddenRelaunchButtonRelaunches) {
    EXPECT_FALSE(w->Command1->isVisible());
    // click() works on a button that is not shown, whereas a simulated mouse click needs a visible
    // target.
    w->Command1->click();
    EXPECT_EQ(Launches(), 1);
}

// ---- Layout and scrolling ----

TEST_F(EditorTest, TheColumnSlidesByTheShareOfItsHiddenHeight) {
    w->resize(w->width(), 300);
    ASSERT_EQ(w->height(), 300);
    ASSERT_TRUE(w->VScroll1->isEnabled());
    // The column's last pixel row is 808 and should end at 298 in a window 300 high, so 510 pixels
    // are hidden. The bar gives the percentage of these to slide: at 100 Frame4 goes from 24 to
    // -486 and Frame7 from 712 to 202.
    w->VScroll1->setValue(100); // offset 510
    EXPECT_EQ(w->Frame4->y(), -486);
    EXPECT_EQ(w->Frame3->y(), 408 - 510);
    EXPECT_EQ(w->Frame7->y(), 202);
    EXPECT_EQ(w->Frame7->y() + w->Frame7->height() - 1, 298);
    EXPECT_EQ(w->TextNam->y(), -510);
    EXPECT_EQ(w->Label4->text(), QStringLiteral("100"));
    EXPECT_EQ(w->VScroll1->height(), 300);
}

TEST_F(EditorTest, TheColumnFollowsTheThumbWhileDragged) {
    w->resize(w->width(), 300);
    w->VScroll1->setSliderDown(true);
    w->VScroll1->setSliderPosition(50);
    // The value waits for the release, but the column already follows the position: 50 percent of
    // 510 is 255, and 20 percent is 102. Letting go commits 20 and must not shift the column
    // again.
    EXPECT_EQ(w->VScroll1->value(), 0);
    EXPECT_EQ(w->Frame4->y(), 24 - 255);
    w->VScroll1->setSliderPosition(20);
    EXPECT_EQ(w->Frame4->y(), 24 - 102);
    w->VScroll1->setSliderDown(false);
    EXPECT_EQ(w->VScroll1->value(), 20);
    EXPECT_EQ(w->Frame4->y(), 24 - 102);
}

TEST_F(EditorTest, TheScrollBarIsNeededUpToAnOuterHeightOf11410Twips) {
    w->resize(w->width(), 300);
    // The rule is called directly with an outer height in twips. At 15 twips to the pixel, 11410
    // is no whole number of pixels, so resizing the window could not test this limit exactly.
    w->ResizeRule(11410);
    EXPECT_TRUE(w->VScroll1->isEnabled());
    // Moved off zero first, so that the return to 0 and the frames' original places below are a
    // visible effect of the rule.
    w->VScroll1->setValue(60);
    w->ResizeRule(11411);
    EXPECT_FALSE(w->VScroll1->isEnabled());
    EXPECT_EQ(w->VScroll1->value(), 0);
    EXPECT_EQ(w->Frame4->y(), 24);
    EXPECT_EQ(w->Frame7->y(), 712);
}

TEST_F(EditorTest, ResizingJumpsTheColumnBackAndATallWindowNeedsNoBar) {
    w->resize(w->width(), 400);
    w->VScroll1->setValue(70);
    ASSERT_LT(w->Frame4->y(), 0);
    // Even a change of 20 pixels puts the column back to its top, though the window is still too
    // low to do without the bar.
    w->resize(w->width(), 420);
    EXPECT_EQ(w->VScroll1->value(), 0);
    EXPECT_EQ(w->Frame4->y(), 24);
    EXPECT_TRUE(w->VScroll1->isEnabled());

    const int width = w->width();
    // Asks for another width and for a height of 810 pixels, 12150 twips, which is above the limit
    // of 11410. The whole column then fits, down to its last row at 808.
    w->resize(400, 810);
    EXPECT_EQ(w->width(), width); // the width is held
    EXPECT_FALSE(w->VScroll1->isEnabled());
    EXPECT_EQ(w->Frame7->y() + w->Frame7->height() - 1, 808);
}

TEST_F(EditorTest, FramesStackWithAOnePixelOverlap) {
    // Listed from top to bottom as they stand on screen, which is not the order of their numbers.
    // Each frame begins on the last pixel row of the one above, so neighbouring borders share a
    // row.
    const QGroupBox* column[] = {w->Frame4, w->Frame1, w->Frame2, w->Frame3, w->Frame5, w->Frame6, w->Frame7};
    EXPECT_EQ(column[0]->y(), 24);
    for (int k = 1; k < 7; ++k) {
        EXPECT_EQ(column[k]->x(), 0);
        EXPECT_EQ(column[k]->width(), 209);
        EXPECT_EQ(column[k]->y(), column[k - 1]->y() + column[k - 1]->height() - 1);
    }
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("★ひろがり★"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("花火設定"));
}

TEST_F(EditorTest, ReopensWhereItWasClosedOrAtItsFirstPlaceAfterTheCorner) {
    w->move(100, 200);
    CloseEditor();
    // Positions are kept in twips, 15 to the pixel: 100 and 200 pixels become 1500 and 3000.
    EXPECT_EQ(EditorLeft, 1500);
    EXPECT_EQ(EditorTop, 3000);
    ShowEditor();
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(100, 200));

    // A stored position of 0, 0 does not bring the window back to the corner. It opens at its
    // first place instead, 270 and 1020 twips, or 18 and 68 pixels.
    w->move(0, 0);
    CloseEditor();
    EXPECT_EQ(EditorLeft, 0);
    EXPECT_EQ(EditorTop, 0);
    ShowEditor();
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(270 / 15, 1020 / 15));
}

TEST_F(EditorTest, ClosingForgetsTheSizeAndKeepsOnlyThePosition) {
    // Noted before the move and the resize, as the size every later opening must return to. The
    // position is expected to survive, the height and the scroll value are not.
    const QSize first = w->size();
    w->move(100, 200);
    w->resize(w->width(), 300);
    ASSERT_EQ(w->height(), 300);
    CloseEditor();
    ShowEditor();
    EXPECT_EQ(w->size(), first) << "an unloaded form opens at its first size";
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(100, 200));
    EXPECT_EQ(w->VScroll1->value(), 0);
}

// ---- Frame clicks ----

TEST_F(EditorTest, AClickOnAFrameItselfOpensItsTopic) {
    struct Case {
        QGroupBox* frame;
        HelpTopic topic;
    };
    const Case cases[] = {
        {w->Frame4, HelpTopic::PositionSpeed}, {w->Frame1, HelpTopic::Spread},
        {w->Frame2, HelpTopic::Arrangement},   {w->Frame3, HelpTopic::FlameWidth},
        {w->Frame5, HelpTopic::Settings},      {w->Frame6, HelpTopic::Colour},
        {w->Frame7, HelpTopic::Sound},
    };
    for (const Case& c : cases) {
        openedTopics.clear();
        QTest::mouseClick(c.frame, Qt::LeftButton, {}, QPoint(60, 5)); // on the caption line
        // Compares the whole log, so a click that opened its topic twice would fail as well.
        EXPECT_EQ(openedTopics, std::vector<HelpTopic>{c.topic}) << c.frame->title().toStdString();
    }
}

TEST_F(EditorTest, AClickOnAControlInsideAFrameOpensNoTopic) {
    QTest::mouseClick(w->Label1[0], Qt::LeftButton); // the caption "横位置": Qt hands it on to the frame
    QTest::mouseClick(w->Label2[28], Qt::LeftButton);
    QTest::mouseClick(w->Label3, Qt::LeftButton);
    QTest::mousePress(w->Label1[21], Qt::RightButton); // in ★ひろがり★, which answers any press
    QTest::mouseClick(w->Hsc1[24], Qt::LeftButton);
    // Nothing is cleared between the five events, so this single check covers them all.
    EXPECT_TRUE(openedTopics.empty());
}

TEST_F(EditorTest, SpreadOpensOnAnyPressTheOthersOnALeftClick) {
    QTest::mousePress(w->Frame1, Qt::RightButton, {}, QPoint(205, 40));
    EXPECT_EQ(openedTopics, std::vector<HelpTopic>{HelpTopic::Spread});
    // The press has already opened the topic; the release that follows must not open it again.
    QTest::mouseRelease(w->Frame1, Qt::RightButton, {}, QPoint(205, 40));
    EXPECT_EQ(openedTopics.size(), 1u);

    openedTopics.clear();
    QTest::mousePress(w->Frame2, Qt::LeftButton, {}, QPoint(205, 40));
    EXPECT_TRUE(openedTopics.empty());
    // This frame waits for the release of the left button, so the log is still empty after the
    // press. A complete right click, tried on Frame5 below, opens nothing.
    QTest::mouseRelease(w->Frame2, Qt::LeftButton, {}, QPoint(205, 40));
    EXPECT_EQ(openedTopics, std::vector<HelpTopic>{HelpTopic::Arrangement});

    openedTopics.clear();
    QTest::mouseClick(w->Frame5, Qt::RightButton, {}, QPoint(205, 40));
    EXPECT_TRUE(openedTopics.empty());
}

} // namespace
