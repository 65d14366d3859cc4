// Edit mode, show mode and the show setup dialog, on real show files in a temporary directory.
#include "files/frm_list.h"
#include "show/frm_set.h"
#include "show/mode_switch.h"
#include "tests/files/show_folder_fixture.h"
#include "tests/support/window_tests.h"

#include "core/sky_window.h"
#include "core/wave_player.h"
#include "editor/editor.h"
#include "engine/spark_launch.h"
#include "playback/form1.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Switches the program between edit mode, show mode and the show setup dialog, then compares its
// global state with the show files on disk. The tests call menuplay_Click, work a FrmSet directly
// or trigger the main window's menu items, and read the outcome from Fireworks, ShowHeader,
// Warehouse, ShowPath, PlayMode, ShowRange and CurrentNo. A handler given to WhenModal works the
// setup dialog while menuplay_Click is still running, so it is registered before that call.
// Message boxes are gathered in boxes, which a test clears when it wants to count only the next
// ones.
const QString EditCaution =
    "　エディット中です。\r花火大会を開催すると、セーブしていないデータは失われます。\r"
    "必要ならばセーブを行ってから開催しましょう。";

// Tests that need a loaded show call StartUp first; those that only look at FrmSet just make
// files, because the dialog reads its previews from disk.
class ModeTest : public ShowFolderTest {
  protected:
    // The program as start-up leaves it: show mode over 0..20 of the standard show.
    void StartUp() {
        // Without a count the show gets LastNo 99, while a count of 58 gives 57. PlayMode and
        // ShowRange are not set here and keep what they held before the call.
        MakeShow("Zandrel.tov", "Z");
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        Warehouse = Fireworks[0];
    }
    void EnterEditMode() {
        // Item 3 enters edit mode only from show mode. In edit mode it cautions and opens the
        // setup dialog instead, so this helper must not be called twice in a row.
        menuplay_Click(3);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(PlayMode, 3);
    }

  public:
    // Moving the current row also makes the dialog preview that file and set its range bar. A name
    // that is not listed leaves the row as it was, without a failure.
    static void Pick(FrmSet& d, const QString& file) {
        for (int i = 0; i < d.File1->count(); ++i)
            if (d.File1->item(i)->text() == file) d.File1->setCurrentRow(i);
    }
    // The whole state a failed or cancelled start must leave alone.
    struct State {
        // Equals FileBytes of a show that has just been read, so a change to the header or to a
        // firework shows up here.
        QByteArray memory;
        QByteArray warehouse;
        std::string showPath;
        int16_t playMode, currentNo, randomLaunch;
        int showRange;
        bool listOpen;
        // The defaulted comparison goes member by member, so a new field is compared without
        // further work, provided Now fills it.
        bool operator==(const State&) const = default;
    };
    // The values are matched to State's members by position, so both lists must keep the same
    // order.
    static State Now() {
        return {
            MemoryBytes(), RecordBytesOf(Warehouse), ShowPath, PlayMode, CurrentNo, RandomLaunch, ShowRange,
            IsListOpen()};
    }
};

TEST_F(ModeTest, EnteringEditModeRereadsTheFileAndOpensTheListOnFireworkZero) {
    StartUp();
    // Changed in memory only, so the later match with the file's bytes can come only from reading
    // it again. CurrentNo is moved off 0 for the same reason.
    Fireworks[6].PosX = 1; // a change made in show mode
    CurrentNo = 9;
    // LaunchCount runs on across launches, so only the difference from this value means anything.
    const long before = LaunchCount;
    EnterEditMode();
    EXPECT_EQ(MemoryBytes(), FileBytes("Zandrel.tov"));
    EXPECT_EQ(CurrentNo, 0);
    EXPECT_EQ(RecordBytesOf(Warehouse), RecordBytesOf(Fireworks[0]));
    EXPECT_TRUE(IsListOpen());
    EXPECT_EQ(ListWindow()->List1->currentRow(), 0);
    EXPECT_GT(LaunchCount, before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModeTest, EditModeOverAVanishedShowFileSaysSoAndEditsWhatIsInMemory) {
    StartUp();
    QFile::remove("Zandrel.tov");
    // Firework 3 is stored at x 103, so 222 would be lost if anything restored the stored show.
    // The copy of memory is taken after this edit.
    Fireworks[3].PosX = 222;
    const QByteArray memory = MemoryBytes();
    EnterEditMode();
    // Stops the test before boxes[0] is read from an empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("Zandrel.tov"));
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(FileErrorText(FileError::Missing))));
    EXPECT_EQ(boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_TRUE(IsListOpen());
}

TEST_F(ModeTest, EditModeAfterARandomPositionShowRestoresEveryStoredPosition) {
    StartUp();
    MakeShow("show.tov", "S");
    WhenModal<FrmSet>([](FrmSet* d) {
        for (int i = 0; i < d->File1->count(); ++i)
            if (d->File1->item(i)->text() == "show.tov") d->File1->setCurrentRow(i);
        // Chooses random positions, which the start hands on as RandomLaunch 1. The order stays at
        // its default, so the show runs in sequence.
        d->Option3[1]->click();
        d->HScroll1->setValue(99);
        d->Command1->click();
    });
    menuplay_Click(0);
    ASSERT_EQ(ShowPath, "show.tov");
    ASSERT_EQ(RandomLaunch, 1);
    // Play the whole show once: every launch moves its firework somewhere at random.
    for (int n = 0; n < FireworkCount; ++n) {
        // LaunchFirework takes its firework from CurrentNo, so setting it by hand reaches each one
        // without waiting for the show to advance.
        CurrentNo = int16_t(n);
        LaunchFirework();
    }
    int moved = 0;
    // Each comparison adds 0 or 1. Whole numbers this small are exact in a float, so no tolerance
    // is needed.
    for (int n = 0; n < FireworkCount; ++n) moved += Fireworks[n].PosX != float(100 + n);
    EXPECT_EQ(moved, FireworkCount); // stored x are 100..199, random ones 200..600

    EnterEditMode();
    for (int n = 0; n < FireworkCount; ++n) {
        EXPECT_EQ(Fireworks[n].PosX, float(100 + n)) << n;
        EXPECT_EQ(Fireworks[n].PosY, float(150 + 2 * n)) << n;
    }
    // In edit mode the launch keeps the stored place even with random positions still chosen.
    LaunchFirework();
    EXPECT_EQ(Fireworks[0].PosX, 100.0f);
}

TEST_F(ModeTest, ShowItemInShowModeOpensTheDialogWithoutCaution) {
    StartUp();
    // Without this flag the test would also pass if no dialog opened and the handler never ran.
    bool opened = false;
    WhenModal<FrmSet>([&opened](FrmSet* d) {
        opened = true;
        d->Command2->click();
    });
    menuplay_Click(0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModeTest, EitherItemInEditModeCautionsThenOpensTheDialogAndCancelKeepsTheEdits) {
    StartUp();
    EnterEditMode();
    // The second pass relies on the first: cancelling leaves PlayMode at 3, so item 0 is also
    // tried from edit mode.
    for (int item : {3, 0}) {
        SCOPED_TRACE(item);
        Fireworks[4].PosX = 321; // unsaved edits
        ShowHeader.Title.Assign(u"未保存");
        ListWindow()->List1->setCurrentRow(4);
        // Taken after the edits. Firework 4 is stored at x 104, so a cancel that read the file
        // again would put 104 in place of 321 and break the comparison.
        const State before = Now();
        boxes.clear();
        bool cautionFirst = false;
        WhenModal<FrmSet>([this, &cautionFirst](FrmSet* d) {
            // The handler runs with the dialog already up, so exactly one box at this moment means
            // the caution came before it. The count after the click then shows that no second box
            // followed.
            cautionFirst = boxes.size() == 1;
            d->Command2->click();
        });
        menuplay_Click(item);
        EXPECT_TRUE(cautionFirst);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, EditCaution);
        EXPECT_EQ(boxes[0].title, "Caution");
        EXPECT_EQ(boxes[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(Now() == before);
    }
}

TEST_F(ModeTest, DialogReopensWithItsDefaultsAndTheFirstFilesLastNo) {
    StartUp();
    MakeShow("a.tov", "A", 58); // LastNo 57
    const QByteArray memory = MemoryBytes();
    {
        FrmSet d;
        EXPECT_EQ(d.File1->currentRow(), 0);
        EXPECT_EQ(d.HScroll1->value(), 57);
        EXPECT_EQ(d.Label1->text(), "57");
        // Header texts have a fixed width and are filled with spaces: "A title" is 7 characters,
        // followed by 13 spaces to make 20.
        EXPECT_EQ(d.Label5->text(), QString("A title").leftJustified(20, u' '));
        EXPECT_EQ(d.Label8->text(), QString("A author").leftJustified(20, u' '));
        EXPECT_EQ(d.Label10->text(), QString("A comment").leftJustified(100, u' '));
        Pick(d, "Zandrel.tov");
        EXPECT_EQ(d.HScroll1->value(), 99);
        d.Option1[1]->click();
        d.Option3[1]->click();
        EXPECT_EQ(d.OrderChoice, 1);
        EXPECT_EQ(d.PositionChoice, 1);
        // Set after the pick, because choosing a file moves the bar to that file's LastNo and
        // would overwrite a range chosen earlier.
        d.HScroll1->setValue(12);
        EXPECT_EQ(d.Label1->text(), "12");
        d.Command2->click();
    }
    EXPECT_EQ(MemoryBytes(), memory); // previews never touch the show
    // A second dialog, built after the first was cancelled and destroyed, shows that the order,
    // position and range chosen there are not carried over.
    FrmSet d;
    EXPECT_EQ(d.OrderChoice, 0);
    EXPECT_EQ(d.PositionChoice, 0);
    EXPECT_TRUE(d.Option1[0]->isChecked());
    EXPECT_TRUE(d.Option3[0]->isChecked());
    EXPECT_EQ(d.HScroll1->value(), 57);
    // The preview has a header of its own, apart from ShowHeader, which is how browsing files can
    // leave the loaded show alone.
    EXPECT_EQ(PreviewHeader.LastNo, 57);
}

// The columns of a label's picture that hold any ink: the label paints white, its text black.
std::pair<int, int> InkColumns(QLabel* label) {
    const QImage shot = label->grab().toImage();
    int first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) < 160) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// A title or author of up to 20 characters, filled with spaces, is wider than the label: it wraps,
// so the characters are all seen and the filling spaces go off to the end.
TEST_F(ModeTest, TitleAndAuthorPreviewsShowEveryCharacter) {
    // Starts from an empty header so that no text of an earlier show reaches the file, since
    // WriteShowFile saves what is in memory.
    ShowHeader = ShowHeaderData{};
    ShowHeader.Title.Assign(u"ザンドレル花火大会");
    ShowHeader.Author.Assign(u"ヴェルモラ工房");
    ASSERT_TRUE(WriteShowFile("a.tov").ok());
    FrmSet d;
    d.show();
    for (QLabel* label : {d.Label5, d.Label8}) {
        const QString shown = label->text();
        SCOPED_TRACE(shown.toStdString());
        // The title has 9 characters and the author 7, so 11 and 13 filling spaces must still be
        // there.
        ASSERT_EQ(shown.size(), 20) << "every filling space is kept";
        const auto [first, last] = InkColumns(label);
        ASSERT_GE(first, 0) << "no text drawn";
        // Ink in column 0 touches the edge and counts as cut, hence greater than 0 and not merely
        // found. The right edge is held to the same rule.
        EXPECT_GT(first, 0) << "the first character is cut at the left edge";
        EXPECT_LT(last, label->width() - 1) << "the last character is cut at the right edge";
        // Trimmed because the filling spaces have width but leave no ink to measure.
        const int textWidth = label->fontMetrics().horizontalAdvance(shown.trimmed());
        // The span counting both ends is last - first + 1, so adding 3 allows two columns for the
        // blank sides of the end characters. Text 100 wide passes with 98 inked columns and fails
        // with 97.
        EXPECT_GE(last - first + 3, textWidth) << "part of the text is missing";
    }
}

// The captions are drawn whole in the program's font: no character runs past the label's edge,
// and no control beside it (the white range number right of "No.") stands over it.
TEST_F(ModeTest, EveryCaptionIsDrawnWholeAndUncovered) {
    MakeShow("a.tov", "A");
    FrmSet d;
    d.show();
    // Only the labels with fixed captions are listed; the three previews and the range number get
    // their text from the chosen file.
    for (QLabel* label : {d.Label7, d.Label6[0], d.Label3, d.Label9, d.Label11, d.Label2, d.Label4}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(LabelTextFault(label), "");
    }
}

TEST_F(ModeTest, ALastNoOutsideTheBarTakesTheNearestEnd) {
    MakeShow("a.tov", "A");
    QByteArray bytes = FileBytes("a.tov");
    // The cases take both ends of int16_t, a value just past each end of the bar or well beyond
    // it, and 42 to show that a number within range passes unchanged.
    const struct {
        int16_t lastNo;
        int bar;
    } cases[] = {{150, 99}, {-5, 0}, {32767, 99}, {-32768, 0}, {42, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastNo);
        // LastNo lies in bytes 20 and 21 of the file, low byte first. 150 becomes 96 00 in hex and
        // -5, as FFFB, becomes FB FF; going through uint16_t keeps the shift free of the sign.
        bytes[20] = char(uint16_t(c.lastNo) & 0xff);
        bytes[21] = char(uint16_t(c.lastNo) >> 8);
        WriteBytes("a.tov", bytes);
        // Built anew for each case, after the file is rewritten, because the dialog previews the
        // first file as it opens.
        FrmSet d;
        EXPECT_EQ(d.HScroll1->value(), c.bar);
        EXPECT_EQ(d.Label1->text(), QString::number(c.bar));
    }
}

TEST_F(ModeTest, StartTakesTheFileTheRangeAndTheChoicesAndClosesTheEditingWindows) {
    StartUp();
    EnterEditMode();
    MakeShow("b.tov", "B");
    // Both the list and the warehouse are moved to firework 30, so that their return to firework 0
    // can be seen after the start.
    ListWindow()->List1->setCurrentRow(30);
    Warehouse = Fireworks[30];
    const long before = LaunchCount;
    WhenModal<FrmSet>([](FrmSet* d) {
        for (int i = 0; i < d->File1->count(); ++i)
            if (d->File1->item(i)->text() == "b.tov") d->File1->setCurrentRow(i);
        // The file's own LastNo is 99, so a ShowRange of 57 must have come from the bar.
        d->HScroll1->setValue(57);
        d->Command1->click();
    });
    menuplay_Click(0);
    EXPECT_EQ(ShowPath, "b.tov");
    EXPECT_EQ(MemoryBytes(), FileBytes("b.tov"));
    EXPECT_EQ(RecordBytesOf(Warehouse), RecordBytesOf(Fireworks[0]));
    EXPECT_TRUE(Warehouse.Name.StartsWith(u"B0"));
    EXPECT_FALSE(IsListOpen());
    EXPECT_FALSE(IsEditorOpen());
    EXPECT_EQ(ShowRange, 57);
    EXPECT_EQ(PlayMode, 0);
    EXPECT_EQ(CurrentNo, 0);
    EXPECT_EQ(RandomLaunch, 0);
    // Exactly one launch: the start sends up the first firework itself and no more.
    EXPECT_EQ(LaunchCount, before + 1);
}

TEST_F(ModeTest, RangeZeroStartsWithFireworkZeroInEitherOrder) {
    MakeShow("a.tov", "A");
    for (int order : {0, 1}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // Twenty seeds give a random start that ignored the range many chances to land on
            // something other than 0, and the seed in the message lets a failure be repeated.
            SeedRandom(seed);
            // Starts away from 0, so a start that left CurrentNo untouched would fail.
            CurrentNo = 50;
            FrmSet d;
            d.Option1[order]->click();
            d.HScroll1->setValue(0);
            d.Command1->click();
            // The order choice becomes the mode itself: 0 plays in sequence and 1 at random.
            EXPECT_EQ(PlayMode, order);
            EXPECT_EQ(ShowRange, 0);
            EXPECT_EQ(CurrentNo, 0) << "order " << order << " seed " << seed;
        }
    }
}

TEST_F(ModeTest, RandomOrderDrawsTheFirstFireworkFromTheWholeRange) {
    MakeShow("a.tov", "A");
    SeedRandom(7);
    FrmSet d;
    d.Option1[1]->click();
    d.HScroll1->setValue(99);
    std::set<int> seen;
    // With an even draw a given number is missed 1500 times over with a chance of 0.99 to the
    // power 1500, about 3 in ten million, so all 100 should turn up. The fixed seed makes the
    // outcome repeatable.
    for (int run = 0; run < 1500; ++run) {
        // Calls the handler directly, so one dialog object can start the show again and again with
        // the same choices.
        d.Command1_Click();
        ASSERT_GE(CurrentNo, 0);
        ASSERT_LE(CurrentNo, 99);
        seen.insert(CurrentNo);
    }
    // The full count proves that both ends are drawn: a draw from 0 to 98 would stop at 99
    // different numbers.
    EXPECT_EQ(seen.size(), 100u);

    FrmSet inOrder;
    inOrder.HScroll1->setValue(99);
    inOrder.Command1_Click();
    EXPECT_EQ(PlayMode, 0);
    EXPECT_EQ(CurrentNo, 0);
}

// A file that cannot be read, or no file at all, keeps the mode, the show and the windows.
TEST_F(ModeTest, UnreadableChoiceOrNoFilesLeaveEverythingAsItWas) {
    StartUp();
    EnterEditMode();
    Fireworks[2].PosY = 11; // unsaved
    MakeShow("short.tov", "S");
    // The header is whole, so the preview works, but the first firework record is cut after 10
    // bytes and the full read reports TooShort.
    WriteBytes("short.tov", FileBytes("short.tov").left(HeaderBytes + 10)); // previews, cannot be played
    MakeShow("gone.tov", "G");
    const struct {
        const char* file;
        FileError reason;
    } cases[] = {{"short.tov", FileError::TooShort}, {"gone.tov", FileError::Missing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const State before = Now();
        FrmSet d;
        d.show();
        Pick(d, c.file);
        // Removed only after the dialog has listed and previewed it; removed sooner, it would not
        // be in the list to pick.
        if (c.reason == FileError::Missing) QFile::remove(c.file);
        // Cleared after the pick, so that only boxes raised by the start are counted.
        boxes.clear();
        d.Command1->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(c.file));
        EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(FileErrorText(c.reason))));
        EXPECT_EQ(boxes[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(Now() == before);
        EXPECT_TRUE(d.isVisible()); // still open: choose another file or cancel
    }
    {
        // No file chosen: the words of the list window's 読込 and 保存, and nothing changes.
        const State before = Now();
        FrmSet d;
        // In Qt this drops the selection but keeps the current row, so the start has to go by what
        // is selected and not by currentRow.
        d.File1->clearSelection();
        boxes.clear();
        d.Command1->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "　ファイルが選択されていません。\rファイル一覧からファイルを選んで下さい。");
        EXPECT_EQ(boxes[0].title, "Caution");
        EXPECT_TRUE(Now() == before);
    }

    for (const QString& f : QDir().entryList({"*.tov"}, QDir::Files)) QFile::remove(f);
    // State covers memory and windows but not the disk, so it can be taken after the files are
    // deleted.
    const State before = Now();
    FrmSet d;
    EXPECT_EQ(d.File1->count(), 0);
    boxes.clear();
    d.Command1->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("*.tov"));
    EXPECT_TRUE(Now() == before);
}

TEST_F(ModeTest, DialogHasEveryControlAtItsPlace) {
    MakeShow("a.tov", "A");
    FrmSet d;
    EXPECT_EQ(d.windowTitle(), "花火大会");
    EXPECT_TRUE(d.isModal());
    // Places are counted from each control's parent. Option1[0] at 8,16 inside Frame1 at 16,184
    // therefore stands at 24,200 in the dialog, and Option3[0] can have the same numbers in
    // Frame2.
    ExpectControlsAt({
        {d.Label7,
         "　花火大会を開催します。ロードするデータを選んで下さい。エディット中のデータは失われますのでご注意"
         "ください。",
         {8, 8, 273, 41}},
        {d.Label6[0], "ファイル選択", {8, 56, 113, 17}},
        {d.File1, "", {8, 72, 113, 76}},
        {d.Label3, "大会名", {128, 56, 41, 17}},
        {d.Label5, "", {168, 56, 113, 17}},
        {d.Label9, "作者", {128, 80, 41, 17}},
        {d.Label8, "", {168, 80, 113, 17}},
        {d.Label11, "ひとこと", {120, 104, 49, 17}},
        {d.Label10, "", {168, 104, 113, 65}},
        {d.Frame1, "", {16, 184, 121, 57}},
        {d.Option1[0], "順番に見る", {8, 16, 105, 17}},
        {d.Option1[1], "ランダムに見る", {8, 32, 105, 17}},
        {d.Frame2, "", {160, 184, 121, 57}},
        {d.Option3[0], "データに従う", {8, 16, 105, 17}},
        {d.Option3[1], "ランダム", {8, 32, 105, 17}},
        {d.Label2, "範囲：No.0 から No.", {16, 248, 105, 17}},
        {d.Label1, "", {120, 248, 25, 17}},
        {d.Label4, "まで", {152, 248, 33, 17}},
        {d.HScroll1, "", {24, 272, 161, 17}},
        {d.Command1, "スタート", {208, 248, 73, 25}},
        {d.Command2, "キャンセル", {208, 272, 73, 25}},
    });
    // Radio buttons that share a parent exclude each other in Qt. A frame for each pair lets the
    // order and the position be chosen independently.
    EXPECT_EQ(d.Option1[0]->parentWidget(), d.Frame1);
    EXPECT_EQ(d.Option3[0]->parentWidget(), d.Frame2);
    // These ends are where a LastNo of -5 or 150 from a file comes to rest, as 0 and 99.
    EXPECT_EQ(d.HScroll1->minimum(), 0);
    EXPECT_EQ(d.HScroll1->maximum(), 99);
    EXPECT_EQ(d.HScroll1->pageStep(), 10);
}

} // namespace

// The same round, driven through the main window's own menu items.
class MainWindowModeTest : public ModeTest {
  protected:
    Form1* form = nullptr;
    // The folder, the recording wave player and both shows are ready before the form is created,
    // so it starts up with them in place.
    void SetUp() override {
        ModeTest::SetUp();
        UseRecordingWavePlayer(true);
        MakeShow("Zandrel.tov", "Z");
        MakeShow("b.tov", "B");
        form = CreateForm1();
    }
    // Undoes SetUp in reverse: the form goes first, while the recording player and the folder are
    // still there.
    void TearDown() override {
        delete form; // takes the list window it owns along
        UseRecordingWavePlayer(false);
        ModeTest::TearDown();
    }
    // True only when all four items are as edit mode wants them. A false result would not prove
    // that each one is off, so the show mode checks look at the items singly.
    bool EditMenus() const {
        return form->menuplay[3]->isChecked() && form->Menu1->menuAction()->isEnabled() &&
               form->MenuWinCall[0]->isEnabled() && form->MenuWinCall[1]->isEnabled();
    }
};

TEST_F(MainWindowModeTest, MenusFollowTheModeFromStartUpToEditModeAndBackToAShow) {
    EXPECT_EQ(PlayMode, 0);
    EXPECT_EQ(ShowRange, 20);
    EXPECT_FALSE(form->menuplay[3]->isChecked());
    EXPECT_FALSE(form->Menu1->menuAction()->isEnabled());
    EXPECT_FALSE(IsListOpen());

    form->menuplay[3]->trigger();
    QApplication::sendPostedEvents(); // the mode items run queued
    EXPECT_EQ(PlayMode, 3);
    EXPECT_TRUE(EditMenus());
    EXPECT_TRUE(IsListOpen());
    EXPECT_TRUE(IsEditorOpen());
    EXPECT_EQ(ListWindow()->parentWidget(), form); // stays above the sky

    // The list window item reopens a closed list on firework 0.
    ListWindow()->List1->setCurrentRow(8);
    CloseList();
    form->MenuWinCall[1]->trigger();
    ASSERT_TRUE(IsListOpen());
    EXPECT_EQ(CurrentNo, 0);

    form->menuplay[0]->trigger(); // queued: it runs, and opens the dialog, in the next line's events
    WhenModal<FrmSet>([](FrmSet* d) {
        Pick(*d, "b.tov");
        d->Command1->click();
    });
    QApplication::sendPostedEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Caution");
    EXPECT_EQ(PlayMode, 0);
    EXPECT_EQ(ShowPath, "b.tov");
    EXPECT_FALSE(form->menuplay[3]->isChecked());
    EXPECT_FALSE(form->Menu1->menuAction()->isEnabled());
    EXPECT_FALSE(form->MenuWinCall[1]->isEnabled());
    EXPECT_FALSE(IsListOpen());
    EXPECT_FALSE(IsEditorOpen());
    EXPECT_EQ(form->Label1->text(), QString("B title").leftJustified(20, u' '));
}

namespace {

// The columns inside a label's border that differ from its most common colour, its background.
std::pair<int, int> InkSpan(QLabel* label) {
    const QImage shot = label->grab(label->contentsRect()).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    // The map runs in ascending colour order and only a larger count replaces the choice, so a tie
    // goes to the lower colour value.
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, background = colour;
    int first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixel(x, y) != background) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Names, titles, authors, comments and file names that look like markup are shown as written,
// every character and every space: nothing is drawn underlined or in italics instead.
TEST_F(MainWindowModeTest, StoredTextsShowAsWrittenInEveryLabel) {
    const QString file = QStringLiteral("<b>f  2.tov");
    ShowHeader = ShowHeaderData{};
    ShowHeader.Title.Assign(u"<i>Show</i>   x");
    ShowHeader.Author.Assign(u"<b>A</b>   a");
    ShowHeader.Comment.Assign(u"<i>c</i>   c");
    Fireworks[0].Name.Assign(u"<u>C00</u>");
    // ShowPath and WriteShowFile take the name as the bytes used on disk, while the lists and
    // labels are compared with the decoded QString.
    const std::string native = QFile::encodeName(file).toStdString();
    ASSERT_TRUE(WriteShowFile(native).ok());
    ShowPath = native;
    // Set in memory along with ShowPath and CurrentNo before the windows are shown, so that the
    // labels have these texts to draw.
    Warehouse.Name.Assign(u"<u>W</u>   w");
    CurrentNo = 0;
    form->show();
    ShowShellTitles();
    ShowList();
    FrmList* list = ListWindow();
    ASSERT_NE(list, nullptr);
    FrmSet d;
    d.show();
    // The setup dialog's three labels show the previewed file, not memory, so this file must be
    // the one picked.
    Pick(d, file);

    const struct {
        const char* where;
        QLabel* label;
        QString stored;
    } cases[] = {
        {"sky firework name", form->LbTitle, "<u>C00</u>"},
        {"sky show title", form->Label1, "<i>Show</i>   x"},
        {"list file being edited", list->Label2, file},
        {"list show title", list->Label5, "<i>Show</i>   x"},
        {"list warehouse", list->Label4, "<u>W</u>   w"},
        {"setup title", d.Label5, "<i>Show</i>   x"},
        {"setup author", d.Label8, "<b>A</b>   a"},
        {"setup comment", d.Label10, "<i>c</i>   c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.label->text().trimmed(), c.stored);
        // The trimmed comparison would accept spaces put in front; this one requires the text to
        // begin with its first stored character.
        EXPECT_TRUE(c.label->text().startsWith(c.stored));
        // The text property alone cannot tell how a label draws. "<u>C00</u>" taken as markup
        // would still read back whole but draw 3 of its 10 characters, so the inked width is
        // measured too.
        const auto [first, last] = InkSpan(c.label);
        ASSERT_GE(first, 0) << "nothing drawn";
        // The markup is drawn as characters, and the spaces between words keep their width (less
        // the side bearings of the end characters).
        EXPECT_GE(last - first + 1, c.label->fontMetrics().horizontalAdvance(c.stored) - 6);
    }
    EXPECT_TRUE(list->List1->item(0)->text().startsWith("00:<u>C00</u>"));
    // Exactly one matching row means the name, with its tag and double space, is listed unchanged.
    EXPECT_EQ(list->File1->findItems(file, Qt::MatchExactly).size(), 1);
    EXPECT_EQ(d.File1->findItems(file, Qt::MatchExactly).size(), 1);
    CloseList();
}

} // namespace

namespace {

// The show setup dialog lists a Shift_JIS name decoded, previews it and starts it by its bytes;
// a named pipe first in the list does not hold the dialog's opening and is named for what it is.
TEST_F(ModeTest, SetupDialogTakesShiftJisNamesAndNamesAPipeWithoutWaiting) {
    StartUp();
    MakeShow("tmp.tov", "SJ");
    // A hex escape in C++ takes in every hex digit that follows it. These end at a backslash or
    // the dot; a letter from a to f straight after one would be swallowed.
    const std::string sjis = "\x89\xd4\x89\xce.tov"; // 花火.tov in code page 932
    // Renamed through the C call so that these exact bytes become the name, with no encoding by Qt
    // in between.
    ASSERT_EQ(::rename("tmp.tov", sjis.c_str()), 0);
    // The leading 0 sorts the pipe to the top, where the dialog previews it on opening. An
    // ordinary open for reading would wait for a writer, and there is none.
    ASSERT_EQ(::mkfifo("0pipe.tov", 0644), 0);
    ::alarm(60); // a blocking open() would otherwise hang the suite
    FrmSet d;
    d.show();
    ASSERT_EQ(d.File1->item(0)->text(), "0pipe.tov");
    // With no header to preview, the comment label carries the reason instead.
    EXPECT_TRUE(d.Label10->text().contains(QString::fromStdString(FileErrorText(FileError::NamedPipe))))
        << d.Label10->text().toStdString();
    Pick(d, "花火.tov");
    ASSERT_EQ(d.File1->currentItem()->text(), "花火.tov");
    EXPECT_EQ(d.Label5->text().left(8), "SJ title");
    boxes.clear();
    d.Command1->click();
    // The message after << is evaluated only when the check fails, and then there is a box, so
    // front() is not called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    // The path keeps the bytes of the directory entry, although the list shows the decoded name.
    EXPECT_EQ(ShowPath, sjis);
    EXPECT_EQ(QString::fromStdU16String(Fireworks[0].Name.Text()).left(3), "SJ0");
    ::alarm(0);
    ::unlink(sjis.c_str()); // QTemporaryDir cannot remove it
}

} // namespace

namespace {

// Both file lists follow the folder while they are open (a restore, an import, a copy by hand),
// keep the chosen file chosen while it is there, and show names alike but for their ends as
// different rows, with the whole name as tooltip and accessible name.
TEST_F(ModeTest, BothFileListsFollowTheFolderAndTellAlikeNamesApart) {
    StartUp();
    MakeShow("b.tov", "B");
    EnterEditMode();
    FrmList* list = ListWindow();
    ASSERT_NE(list, nullptr);
    FrmSet d;
    d.show();
    QListWidget* lists[] = {list->File1, d.File1};
    for (QListWidget* l : lists)
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == "b.tov") l->setCurrentRow(i);
    ASSERT_EQ(d.Label5->text().left(7), "B title");

    const QStringList alike = {"Aki-unsaved-20270101-220001.tov", "Aki-unsaved-20270101-220002.tov",
                               "Aki-unsaved-20270101-220003.tov"};
    for (const QString& name : alike) ASSERT_TRUE(QFile::copy("Zandrel.tov", name));
    for (QListWidget* l : lists) {
        ASSERT_TRUE(QTest::qWaitFor([l] { return l->count() == 5; }, 5000)) << "the new files are not listed";
        EXPECT_EQ(l->currentItem()->text(), "b.tov");
        EXPECT_TRUE(l->currentItem()->isSelected());
        std::set<QByteArray> rows; // each row as drawn
        for (const QString& name : alike) {
            const QList<QListWidgetItem*> found = l->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            EXPECT_EQ(found[0]->toolTip(), name);
            EXPECT_EQ(found[0]->data(Qt::AccessibleTextRole).toString(), name);
            l->scrollToItem(found[0]);
            const QImage row = l->viewport()->grab(l->visualItemRect(found[0])).toImage();
            rows.insert(QByteArray(reinterpret_cast<const char*>(row.constBits()), int(row.sizeInBytes())));
        }
        EXPECT_EQ(rows.size(), 3u) << "the rows read alike";
    }
    EXPECT_EQ(d.Label5->text().left(7), "B title") << "the preview stays on the chosen file";

    ASSERT_TRUE(QFile::remove("b.tov"));
    for (QListWidget* l : lists) {
        ASSERT_TRUE(QTest::qWaitFor([l] { return l->count() == 4; }, 5000))
            << "the removed file is still listed";
        EXPECT_EQ(l->currentRow(), 0);
        EXPECT_TRUE(l->currentItem()->isSelected());
    }
    EXPECT_EQ(list->SelectedFile(), alike[0]);
    EXPECT_EQ(d.Label5->text().left(7), "Z title") << "the preview follows the list";
    CloseList();
}

} // namespace
