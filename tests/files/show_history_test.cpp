// Undo and redo of the show in memory through the real windows and their keys: every kind of change
// comes back byte for byte with the editor, the list and the relaunch as they were, the steps a
// person counts as one are one, an undo brings its firework back to the editor, and the unsaved
// mark follows the saved step.
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "files/frm_list.h"
#include "files/frm_tk.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"
#include "platform/form_parts.h"
#include "platform/text_fields.h"
#include "store/show_versions.h"
#include "tests/files/show_folder_fixture.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <random>

namespace {

const QKeySequence CtrlZ(Qt::CTRL | Qt::Key_Z);
const QKeySequence CtrlShiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence CtrlY(Qt::CTRL | Qt::Key_Y);

// Presses `keys` in `window` as the user would, with the window active and its focus where it is.
void Press(QWidget* window, const QKeySequence& keys) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keySequence(focus, keys);
}

// The lines of `now` that differ from `then`, as "then -> now"; empty when none does.
std::string Differences(const QStringList& then, const QStringList& now) {
    std::string out;
    for (qsizetype i = 0; i < std::max(then.size(), now.size()); ++i) {
        const QString a = then.value(i), b = now.value(i);
        if (a != b) out += (a + " -> " + b + "\n").toStdString();
    }
    return out;
}

void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// One key pressed and let go on a control that the user has clicked into.
void KeyOn(QWidget* w, Qt::Key key) {
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w, key);
}

// A held key's repeat, as the window system delivers it: a press that is marked as a repeat.
void RepeatKey(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(w, &press);
}

// Clicks into the box, selects all that is in it, and types `text` a key at a time.
void Type(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class HistoryTest : public ShowFolderTest {
  protected:
    void SetUp() override {
        ShowFolderTest::SetUp();
        MakeShow("a.tov", "A");
        MakeShow("b.tov", "B");
        MakeShow("tovani.std", "T", 0);
        // Firework 0 one step away from an equal first and last width, and a warehouse that differs.
        ASSERT_TRUE(ReadShowFile("a.tov").ok());
        Fireworks[0].WidthLast = 2;
        ASSERT_TRUE(WriteShowFile("a.tov").ok());
        ASSERT_TRUE(ReadShowFile("a.tov").ok());
        ShowPath = "a.tov";
        Warehouse = Fireworks[40];
        Warehouse.Name.Assign(u"倉庫の花火");
        Warehouse.SpreadMode = 2;
        PlayMode = PlayEditMode;
        ShowEditor();
        ShowList();
        editor = EditorWindow();
        list = ListWindow();
        ASSERT_NE(list, nullptr);
        StartNewHistory();
        ASSERT_EQ(ShowChanged, 0);
    }
    void TearDown() override {
        CloseEditor();
        ShowFolderTest::TearDown();
        StartNewHistory();
    }

    // Everything the windows show of the show, a line a control.
    QStringList Shown() const {
        QStringList parts;
        for (int i = 0; i < BarCount; ++i)
            parts << QStringLiteral("%1=%2/%3%4")
                         .arg(i)
                         .arg(editor->Hsc1[i]->value())
                         .arg(editor->Label2[i]->text())
                         .arg(editor->Hsc1[i]->isEnabled() ? "" : " off");
        for (QButtonGroup* g : {editor->Group1, editor->Group2, editor->Group3, editor->Group4})
            parts << QStringLiteral("option %1").arg(g->checkedId());
        QLabel* swatch = editor->Label6[18];
        parts << QStringLiteral("swatch %1 %2")
                     .arg(swatch->isVisibleTo(editor) ? "shown" : "hidden")
                     .arg(swatch->palette().color(QPalette::Window).name());
        // Typing leaves out the filling spaces that a fill shows.
        QString name = editor->TextNam->text();
        while (name.endsWith(u' ')) name.chop(1);
        parts << "name " + name;
        for (int n = 0; n < list->List1->count(); ++n) parts << list->List1->item(n)->text();
        parts << QStringLiteral("row %1 current %2").arg(list->List1->currentRow()).arg(CurrentNo);
        parts << "title " + list->Label5->text() << "warehouse " + list->Label4->text();
        return parts;
    }

    FrmCmd* editor = nullptr;
    FrmList* list = nullptr;
};

// ---- Every kind of change ----

struct ChangeCase {
    const char* name;
    std::function<void(FrmCmd*, FrmList*)> change; // as the user makes it
    bool relaunches;
    bool undoInList; // the keys are pressed in the list window, else in the editor
};

const ChangeCase ChangeCases[] = {
    {"HeightBarByArrowKey", [](FrmCmd* e, FrmList*) { KeyOn(e->Hsc1[1], Qt::Key_Right); }, true, false},
    {"LastWidthBarEqualToFirstDisablesTheRate",
     [](FrmCmd* e, FrmList*) { KeyOn(e->Hsc1[23], Qt::Key_Right); }, true, false},
    {"BaseColourBarWithItsSwatch", [](FrmCmd* e, FrmList*) { KeyOn(e->Hsc1[18], Qt::Key_PageUp); }, true,
     false},
    {"SpreadOptionCross", [](FrmCmd* e, FrmList*) { Click(e->Option1[2]); }, true, false},
    {"ManyColoursHideTheSwatch", [](FrmCmd* e, FrmList*) { Click(e->Option3[4]); }, true, false},
    {"StopSparksDoesNotRelaunch", [](FrmCmd* e, FrmList*) { Click(e->Option4[1]); }, false, false},
    {"NameTyped", [](FrmCmd* e, FrmList*) { Type(e->TextNam, QStringLiteral("玉屋")); }, false, false},
    {"CopyFromTheWarehouse", [](FrmCmd*, FrmList* l) { Click(l->Command7); }, true, true},
    {"ShowDataDialogOk",
     [](FrmCmd*, FrmList* l) {
         WhenModal<FrmTk>([](FrmTk* d) {
             Type(d->Text1, QStringLiteral("七夕"));
             Type(d->Text3, QStringLiteral("ひとこと"));
             Click(d->Command1);
         });
         Click(l->Command5);
     },
     false, true},
    {"ClearToTheTemplate", [](FrmCmd*, FrmList* l) { Click(l->Command4); }, true, true},
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class EachChange : public HistoryTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(EachChange, UndoAndRedoBringBackTheBytesTheWindowsAndTheRelaunch) {
    const ChangeCase& c = GetParam();
    // Firework 7 is current, so a change that makes firework 0 current shows in the list too.
    Click(list->List1->viewport()); // focus on the list, as a user's click leaves it
    list->List1->setCurrentRow(7);
    ASSERT_EQ(CurrentNo, 7);
    const QByteArray before = MemoryBytes();
    const QStringList shownBefore = Shown();

    long launches = LaunchCount;
    c.change(editor, list);
    ASSERT_NE(MemoryBytes(), before) << "the change changed nothing";
    EXPECT_EQ(LaunchCount > launches, c.relaunches);
    EXPECT_EQ(ShowChanged, 1);
    const QByteArray after = MemoryBytes();
    const QStringList shownAfter = Shown();
    ASSERT_EQ(ShowHistory()->count(), 1);

    QWidget* window = c.undoInList ? static_cast<QWidget*>(list) : editor;
    const QKeySequence steps[] = {CtrlZ, CtrlShiftZ, CtrlZ, CtrlY};
    for (const QKeySequence& keys : steps) {
        SCOPED_TRACE(keys.toString().toStdString());
        const bool undo = keys == CtrlZ;
        launches = LaunchCount;
        Press(window, keys);
        EXPECT_EQ(MemoryBytes(), undo ? before : after);
        EXPECT_EQ(Differences(undo ? shownBefore : shownAfter, Shown()), "");
        EXPECT_EQ(LaunchCount - launches, c.relaunches ? 1 : 0);
        EXPECT_EQ(ShowChanged, undo ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachChange, ::testing::ValuesIn(ChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Steps as a person counts them ----

QRect BarPart(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void Wheel(QWidget* w, int notches, ulong at) {
    const QPoint pos = w->rect().center();
    QWheelEvent wheel(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setTimestamp(at);
    QApplication::sendEvent(w, &wheel);
}

struct GestureCase {
    const char* name;
    std::function<void(FrmCmd*)> gesture; // many changes of one control: one step
    std::function<void(FrmCmd*)> another; // the same control again: a step of its own
};

const GestureCase GestureCases[] = {
    {"HeldArrowKey",
     [](FrmCmd* e) {
         QScrollBar* bar = e->Hsc1[0];
         bar->setFocus(Qt::MouseFocusReason);
         QTest::sendKeyEvent(QTest::Press, bar, Qt::Key_Right, QString(), Qt::NoModifier);
         for (int n = 0; n < 9; ++n) RepeatKey(bar, Qt::Key_Right);
         QTest::sendKeyEvent(QTest::Release, bar, Qt::Key_Right, QString(), Qt::NoModifier);
     },
     [](FrmCmd* e) { KeyOn(e->Hsc1[0], Qt::Key_Right); }},
    {"HeldScrollArrow",
     [](FrmCmd* e) {
         QScrollBar* bar = e->Hsc1[17];
         const QPoint arrow = BarPart(bar, QStyle::SC_ScrollBarAddLine).center();
         const int start = bar->value();
         QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
         // The bar repeats its step while the arrow is held; waited for, not timed.
         EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() >= start + 3; }, 30000));
         QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
     },
     [](FrmCmd* e) {
         QScrollBar* bar = e->Hsc1[17];
         QTest::mouseClick(bar, Qt::LeftButton, {}, BarPart(bar, QStyle::SC_ScrollBarAddLine).center());
     }},
    {"DragOfTheThumb",
     [](FrmCmd* e) {
         QScrollBar* bar = e->Hsc1[16];
         const QPoint thumb = BarPart(bar, QStyle::SC_ScrollBarSlider).center();
         QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
         for (int dx = 4; dx <= 20; dx += 4) QTest::mouseMove(bar, thumb + QPoint(dx, 0));
         QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(20, 0));
     },
     [](FrmCmd* e) {
         QScrollBar* bar = e->Hsc1[16];
         const QRect thumb = BarPart(bar, QStyle::SC_ScrollBarSlider);
         QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(thumb.right() + 3, thumb.center().y()));
     }},
    {"TurnOfTheWheel",
     [](FrmCmd* e) {
         e->Hsc1[29]->setFocus(Qt::MouseFocusReason);
         for (ulong at : {100000, 100040, 100080}) Wheel(e->Hsc1[29], -1, at);
     },
     [](FrmCmd* e) { Wheel(e->Hsc1[29], -1, 103000); }}, // after a pause
    {"RunOfTyping", [](FrmCmd* e) { Type(e->TextNam, QStringLiteral("abc花火")); },
     [](FrmCmd* e) {
         e->Hsc1[0]->setFocus(Qt::MouseFocusReason); // away and back again
         Type(e->TextNam, QStringLiteral("x"));
     }},
};

void PrintTo(const GestureCase& c, std::ostream* os) {
    *os << c.name;
}

class Gestures : public HistoryTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gestures, AreOneStepEach) {
    const GestureCase& c = GetParam();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    const QByteArray before = MemoryBytes();
    c.gesture(editor);
    const QByteArray afterGesture = MemoryBytes();
    ASSERT_NE(afterGesture, before);
    EXPECT_EQ(ShowHistory()->count(), 1);
    c.another(editor);
    ASSERT_NE(MemoryBytes(), afterGesture);
    EXPECT_EQ(ShowHistory()->count(), 2);

    Press(editor, CtrlZ);
    EXPECT_EQ(MemoryBytes(), afterGesture);
    Press(editor, CtrlZ);
    EXPECT_EQ(MemoryBytes(), before);
    EXPECT_EQ(ShowChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(Editor, Gestures, ::testing::ValuesIn(GestureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, TypingBackToTheSavedNameLeavesNoStepAndNothingUnsaved) {
    const QByteArray before = MemoryBytes();
    QLineEdit* box = editor->TextNam;
    box->setFocus(Qt::MouseFocusReason);
    box->setCursorPosition(2); // after "A0"
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, "X", Qt::NoModifier);
    ASSERT_EQ(ShowChanged, 1);
    ASSERT_EQ(ShowHistory()->count(), 1);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(MemoryBytes(), before);
    EXPECT_EQ(ShowHistory()->count(), 0);
    EXPECT_EQ(ShowChanged, 0);
}

TEST_F(HistoryTest, TheShowDataDialogTakesItsKeysForItsOwnTypingAndWhatCameBefore) {
    KeyOn(editor->Hsc1[0], Qt::Key_Right); // a step before the dialog opens
    const int moved = editor->Hsc1[0]->value();
    const QString title = FixedTextString(ShowHeader.Title);
    bool ran = false;
    WhenModal<FrmTk>([&](FrmTk* d) {
        ran = true;
        Type(d->Text1, QStringLiteral("七夕"));
        Type(d->Text2, QStringLiteral("織姫")); // the same opening: the same step
        Press(d, CtrlZ);
        EXPECT_EQ(d->Text1->text(), WithoutFilling(title));
        EXPECT_EQ(FixedTextString(ShowHeader.Title), title);
        EXPECT_EQ(d->Text2->text(), QStringLiteral("A author"));
        Press(d, CtrlZ); // on to the editor's step behind the dialog
        EXPECT_EQ(editor->Hsc1[0]->value(), moved - 1);
        Press(d, CtrlShiftZ);
        Press(d, CtrlY);
        EXPECT_EQ(d->Text1->text(), QStringLiteral("七夕"));
        EXPECT_EQ(editor->Hsc1[0]->value(), moved);
        Click(d->Command1);
    });
    Click(list->Command5);
    ASSERT_TRUE(ran);
    EXPECT_EQ(list->Label5->text(), QStringLiteral("七夕").leftJustified(20, u' '));
    EXPECT_EQ(ShowHistory()->count(), 2);
    Press(list, CtrlZ);
    EXPECT_EQ(list->Label5->text(), title);
    EXPECT_EQ(FixedTextString(ShowHeader.Author), QStringLiteral("A author").leftJustified(20, u' '));
}

// ---- Across fireworks ----

TEST_F(HistoryTest, UndoingAChangeOfAnotherFireworkMakesItCurrentFirst) {
    auto select = [this](int n) {
        list->List1->setCurrentRow(n);
        ASSERT_EQ(CurrentNo, n);
    };
    select(12);
    const QByteArray twelve = RecordBytesOf(Fireworks[12]);
    KeyOn(editor->Hsc1[0], Qt::Key_Right);
    const QByteArray twelveMoved = RecordBytesOf(Fireworks[12]);
    Type(editor->TextNam, QStringLiteral("十二番"));
    const QByteArray twelveChanged = RecordBytesOf(Fireworks[12]);
    select(30);
    const QByteArray thirty = RecordBytesOf(Fireworks[30]);
    KeyOn(editor->Hsc1[4], Qt::Key_Right);
    const QByteArray thirtyChanged = RecordBytesOf(Fireworks[30]);
    ASSERT_EQ(ShowHistory()->count(), 3);

    long launches = LaunchCount;
    Press(editor, CtrlZ); // 30's own change: 30 stays current
    EXPECT_EQ(CurrentNo, 30);
    EXPECT_EQ(RecordBytesOf(Fireworks[30]), thirty);
    EXPECT_EQ(LaunchCount - launches, 1);

    launches = LaunchCount;
    Press(editor, CtrlZ); // 12's name, never a relaunch of its own; 12 comes back and is launched
    EXPECT_EQ(CurrentNo, 12);
    EXPECT_EQ(RecordBytesOf(Fireworks[12]), twelveMoved);
    EXPECT_EQ(list->List1->currentRow(), 12);
    EXPECT_TRUE(list->List1->item(12)->isSelected());
    EXPECT_EQ(editor->TextNam->text(), QStringLiteral("A12"));
    EXPECT_EQ(list->List1->item(12)->text(), QStringLiteral("12:A12").leftJustified(23, u' '));
    EXPECT_EQ(editor->Hsc1[0]->value(), int(Fireworks[12].PosX));
    EXPECT_EQ(LaunchCount - launches, 1);

    launches = LaunchCount;
    Press(editor, CtrlZ); // 12's bar
    EXPECT_EQ(RecordBytesOf(Fireworks[12]), twelve);
    EXPECT_EQ(LaunchCount - launches, 1);
    EXPECT_EQ(ShowChanged, 0);

    launches = LaunchCount;
    Press(editor, CtrlY);
    Press(editor, CtrlY); // the name again: 12 is current, nothing relaunches
    EXPECT_EQ(RecordBytesOf(Fireworks[12]), twelveChanged);
    EXPECT_EQ(LaunchCount - launches, 1);
    Press(editor, CtrlY); // 30's change: 30 is current again
    EXPECT_EQ(CurrentNo, 30);
    EXPECT_EQ(list->List1->currentRow(), 30);
    EXPECT_EQ(RecordBytesOf(Fireworks[30]), thirtyChanged);
    EXPECT_EQ(editor->Hsc1[4]->value(), int(Fireworks[30].WindX));
}

TEST_F(HistoryTest, AFractionFromAFileComesBackExactly) {
    // The bar already stands at 12, so showing 12.5 keeps it in the record; the change moves the
    // bar, and the undo's fill must not leave the rounded 12 behind.
    Fireworks[0].ShapeWidth = 12;
    Fireworks[7].ShapeWidth = 12.5f;
    FillEditor();
    list->List1->setCurrentRow(7);
    ASSERT_EQ(Fireworks[7].ShapeWidth, 12.5f);
    const QByteArray before = RecordBytesOf(Fireworks[7]);
    KeyOn(editor->Hsc1[12], Qt::Key_Right);
    ASSERT_EQ(Fireworks[7].ShapeWidth, 13);
    const long launches = LaunchCount;
    Press(editor, CtrlZ);
    EXPECT_EQ(RecordBytesOf(Fireworks[7]), before);
    EXPECT_EQ(editor->Hsc1[12]->value(), 12);
    EXPECT_EQ(editor->Label2[12]->text(), "12.5");
    EXPECT_EQ(LaunchCount - launches, 1);
}

TEST_F(HistoryTest, AnUndoSlidesTheEditorsColumnToTheControlItChanges) {
    editor->resize(editor->width(), 300); // too low for the whole column: the column bar slides it
    ASSERT_TRUE(editor->VScroll1->isEnabled());
    auto inView = [this](QWidget* w) {
        const int top = w->mapTo(editor, QPoint(0, 0)).y();
        return top >= 0 && top + w->height() <= editor->height();
    };
    editor->VScroll1->setValue(100);
    KeyOn(editor->Hsc1[16], Qt::Key_Right);            // 距離, at the foot of the column
    Type(editor->TextNam, QStringLiteral("遠い花火")); // the name, at its head
    ASSERT_FALSE(inView(editor->TextNam));
    Press(editor, CtrlZ);
    EXPECT_TRUE(inView(editor->TextNam));
    ASSERT_FALSE(inView(editor->Hsc1[16]));
    Press(editor, CtrlZ);
    EXPECT_TRUE(inView(editor->Hsc1[16]));
    EXPECT_GT(editor->VScroll1->value(), 0);
    // A control already in view leaves the column where it is.
    const int value = editor->VScroll1->value();
    Press(editor, CtrlY);
    EXPECT_EQ(editor->VScroll1->value(), value);
}

// ---- A long run ----

TEST_F(HistoryTest, ALongRunOfEditsUndoesAndRedoesThroughEveryStateOnTheWay) {
    // Edits of every kind on fireworks picked at random, selections between them, saves, and undos
    // and redos from the editor and the list; the show at every step of the history is kept, and
    // every undo and redo must bring back exactly the one at its place.
    std::mt19937 random(26);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    std::vector<QByteArray> states{MemoryBytes()};
    int moves = 0; // undos and redos that had a step to take
    QButtonGroup* const groups[4] = {editor->Group1, editor->Group2, editor->Group3, editor->Group4};
    const Qt::Key keys[4] = {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown};
    for (int turn = 0; turn < 300; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        const int action = pick(10);
        const QByteArray before = MemoryBytes();
        const int countBefore = ShowHistory()->count(), atBefore = ShowHistory()->index();
        if (action <= 2) {
            Press(action == 0 ? static_cast<QWidget*>(list) : editor, CtrlZ);
        } else if (action == 3) {
            Press(action == 3 && pick(2) ? static_cast<QWidget*>(list) : editor,
                  pick(2) ? CtrlY : CtrlShiftZ);
        } else if (action == 4) {
            list->List1->setCurrentRow(pick(FireworkCount));
            ASSERT_EQ(MemoryBytes(), before) << "making a firework current changed the show";
            continue;
        } else if (action == 5) {
            KeyOn(editor->Hsc1[pick(BarCount)], keys[pick(4)]);
        } else if (action == 6) {
            QList<QAbstractButton*> buttons = groups[pick(4)]->buttons();
            Click(buttons[pick(int(buttons.size()))]);
        } else if (action == 7) {
            Type(editor->TextNam, QStringLiteral("花火%1").arg(turn));
        } else if (action == 8) {
            Click(pick(2) ? list->Command6 : list->Command7);
        } else {
            list->File1->setCurrentRow(1); // b.tov
            Click(list->Command2);
        }
        const int at = ShowHistory()->index(), count = ShowHistory()->count();
        if (action <= 3) {
            ASSERT_LT(at, int(states.size()));
            ASSERT_EQ(MemoryBytes(), states[size_t(at)]);
            moves += at != atBefore;
        } else {
            if (MemoryBytes() == before) {
                ASSERT_EQ(count, countBefore) << "a step that changed nothing";
            }
            // A new step or a merge drops the steps that were undone; no change leaves them.
            states.resize(size_t(count) + 1);
            states[size_t(at)] = MemoryBytes();
        }
        ASSERT_EQ(ShowChanged, ShowHistory()->isClean() ? 0 : 1);
    }
    EXPECT_GT(moves, 50); // the run did go back and forth through a history
}

// ---- The saved step ----

TEST_F(HistoryTest, TheUnsavedMarkFollowsTheSavedStepAndLoadingStartsANewHistory) {
    auto pick = [this](const QString& file) {
        for (int i = 0; i < list->File1->count(); ++i)
            if (list->File1->item(i)->text() == file) list->File1->setCurrentRow(i);
    };
    KeyOn(editor->Hsc1[0], Qt::Key_Right);
    pick("a.tov");
    Click(list->Command2); // 保存
    ASSERT_EQ(ShowChanged, 0);
    const QByteArray saved = FileBytes("a.tov");
    ASSERT_EQ(saved, MemoryBytes());

    KeyOn(editor->Hsc1[0], Qt::Key_Right); // a new step, not merged into the saved one
    EXPECT_EQ(ShowHistory()->count(), 2);
    EXPECT_EQ(ShowChanged, 1);
    WriteUnsavedEditsNow();
    ASSERT_TRUE(QFile::exists(".versions/unsaved/" + QString::fromStdString(CurrentSnapshotName())));
    Press(editor, CtrlZ); // back at what the file holds: nothing unsaved, nothing to keep
    EXPECT_EQ(MemoryBytes(), saved);
    EXPECT_EQ(ShowChanged, 0);
    EXPECT_FALSE(QFile::exists(".versions/unsaved/" + QString::fromStdString(CurrentSnapshotName())));
    Press(editor, CtrlZ); // before the save: unsaved again
    EXPECT_EQ(ShowChanged, 1);
    Press(editor, CtrlY);
    EXPECT_EQ(ShowChanged, 0);
    EXPECT_TRUE(KeepUnsavedEdits("End"));
    EXPECT_TRUE(ListVersions(".", UnsavedFolder).empty()) << "quitting at the saved step kept a snapshot";

    Press(editor, CtrlY);
    ASSERT_EQ(ShowChanged, 1);
    typed = "c";
    Click(list->Command3); // 新保存 marks the step it wrote as the saved one
    EXPECT_EQ(ShowChanged, 0);
    Press(editor, CtrlZ);
    EXPECT_EQ(ShowChanged, 1);
    Press(editor, CtrlY);
    EXPECT_EQ(ShowChanged, 0);

    pick("b.tov");
    Click(list->Command1); // 読込: a new show, a new history
    EXPECT_FALSE(ShowHistory()->canUndo());
    EXPECT_FALSE(ShowHistory()->canRedo());
    const QByteArray loaded = MemoryBytes();
    Press(editor, CtrlZ);
    Press(list, CtrlY);
    EXPECT_EQ(MemoryBytes(), loaded);
    EXPECT_EQ(ShowChanged, 0);
}

} // namespace
