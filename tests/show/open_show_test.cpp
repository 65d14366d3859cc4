// A show opened from outside (a double-click, `velmora SHOW.tov`, a second start): it plays as if
// chosen in the setup dialog with its whole range and started, the file lists select it, a file
// that cannot be read changes nothing, and a hand-over waits for the dialog the user is answering.
#include "core/show_start.h"
#include "files/frm_list.h"
#include "files/unsaved_edits.h"
#include "show/frm_set.h"
#include "show/mode_switch.h"
#include "tests/files/show_folder_fixture.h"

#include "editor/editor.h"
#include "engine/spark_launch.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace {

class OpenShowTest : public ShowFolderTest {
  protected:
    void SetUp() override {
        ShowFolderTest::SetUp();
        MakeShow("Zandrel.tov", "Z");
        MakeShow("a.tov", "A"); // the first of both file lists
        MakeShow("夏.tov", "N");
        SetLastNo("夏.tov", 37);
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        Warehouse = Fireworks[0];
    }
    static void SetLastNo(const QString& name, int lastNo) {
        QByteArray bytes = FileBytes(name);
        ASSERT_EQ(bytes.size(), ShowFileBytes);
        bytes[20] = char(lastNo & 0xff); // the header's LastNo, a 16-bit integer after the 20-byte title
        bytes[21] = char(lastNo >> 8);
        WriteBytes(name, bytes);
    }
    // What a failed open must leave alone.
    struct State {
        QByteArray memory;
        std::string showPath, opened;
        int16_t playMode, currentNo, randomLaunch;
        int showRange;
        bool operator==(const State&) const = default;
    };
    static State Now() {
        return {MemoryBytes(), ShowPath, OpenedShow, PlayMode, CurrentNo, RandomLaunch, ShowRange};
    }
};

TEST_F(OpenShowTest, PlaysOverItsWholeRangeInOrderAndTheFileListsSelectIt) {
    for (const QString& given : {QStringLiteral("夏.tov"), QStringLiteral("./夏.tov"), work + "/夏.tov"}) {
        SCOPED_TRACE(given.toStdString());
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        PlayMode = PlayShowAtRandom; // a show of other choices was playing
        RandomLaunch = 1;
        ShowRange = 5;
        CurrentNo = 4;
        const long before = LaunchCount;
        ASSERT_TRUE(OpenShow(QFile::encodeName(given).toStdString()));
        EXPECT_EQ(ShowPath, "夏.tov") << "taken by its name in the show folder";
        EXPECT_EQ(MemoryBytes(), FileBytes("夏.tov"));
        EXPECT_EQ(RecordBytesOf(Warehouse), RecordBytesOf(Fireworks[0]));
        EXPECT_EQ(ShowRange, 37);
        EXPECT_EQ(PlayMode, PlayShowInOrder);
        EXPECT_EQ(CurrentNo, 0);
        EXPECT_EQ(RandomLaunch, 0);
        EXPECT_EQ(LaunchCount, before + 1);
        EXPECT_TRUE(boxes.empty());
        FrmSet setup;
        EXPECT_EQ(setup.SelectedFile(), QStringLiteral("夏.tov"));
        EXPECT_EQ(setup.Label1->text(), QStringLiteral("37"));
    }
    // Edit mode goes on with it, its entry selected for 保存.
    menuplay_Click(PlayEditMode);
    ASSERT_TRUE(IsListOpen());
    EXPECT_EQ(ListWindow()->SelectedFile(), QStringLiteral("夏.tov"));
    CloseList();
    CloseEditor();

    // Once another show is started, the lists open on their first file again.
    ASSERT_TRUE(ReadShowToStart("a.tov", "a.tov").ok());
    PrepareShowMode();
    StartShow({PlayShowInOrder, 0, 10});
    FrmSet setup;
    EXPECT_EQ(setup.SelectedFile(), QStringLiteral("a.tov"));
}

TEST_F(OpenShowTest, AShowThatCannotBeReadSaysWhyAndChangesNothing) {
    WriteBytes("short.tov", QByteArray(100, 'x'));
    ASSERT_TRUE(QDir().mkdir("folder.tov"));
    struct Case {
        const char* file;
        FileError error;
    };
    for (const Case& c : {Case{"gone.tov", FileError::Missing}, Case{"short.tov", FileError::TooShort},
                          Case{"folder.tov", FileError::IsDirectory}}) {
        SCOPED_TRACE(c.file);
        boxes.clear();
        const State before = Now();
        EXPECT_FALSE(OpenShow(c.file));
        EXPECT_EQ(Now(), before);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Load"));
        EXPECT_TRUE(boxes[0].text.contains(QLatin1String(c.file)));
        EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(FileErrorText(c.error))))
            << boxes[0].text.toStdString();
    }
}

TEST_F(OpenShowTest, InEditModeTheUnsavedEditsAreKeptFirst) {
    menuplay_Click(PlayEditMode);
    Fireworks[3].PosX = 321;
    ShowEdited();
    const QByteArray edited = MemoryBytes();
    ASSERT_TRUE(OpenShow("夏.tov"));
    EXPECT_EQ(ShowPath, "夏.tov");
    EXPECT_FALSE(IsListOpen());
    EXPECT_FALSE(IsEditorOpen());
    bool kept = false;
    for (const QString& f : QDir(".versions/unsaved").entryList({"*.tov"}, QDir::Files))
        kept = kept || FileBytes(".versions/unsaved/" + f) == edited;
    EXPECT_TRUE(kept) << "the edits are among the unsaved snapshots";
}

// A show handed over in edit mode asks before the editor closes; Cancel goes on editing, OK plays
// it, the edits kept either way.
TEST_F(OpenShowTest, AHandOverInEditModeAsksFirst) {
    struct Case {
        const char* name;
        MsgResult answer;
        std::string showPath;
        bool editing;
    };
    for (const Case& c : {Case{"Cancel", MsgResult::Cancel, "Zandrel.tov", true},
                          Case{"OK", MsgResult::Ok, "夏.tov", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ReadShowFile("Zandrel.tov").ok());
        ShowPath = "Zandrel.tov";
        PlayMode = PlayShowInOrder;
        menuplay_Click(PlayEditMode);
        ASSERT_TRUE(IsEditorOpen());
        Fireworks[3].PosX = 321;
        ShowEdited();
        boxes.clear();
        answers = {c.answer};
        SecondStart("夏.tov");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Caution"));
        EXPECT_EQ(boxes[0].buttons, MsgButtons::OkCancel);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("夏.tov"))) << boxes[0].text.toStdString();
        EXPECT_EQ(ShowPath, c.showPath);
        EXPECT_EQ(PlayMode == PlayEditMode, c.editing);
        EXPECT_EQ(IsEditorOpen(), c.editing);
        EXPECT_EQ(Fireworks[3].PosX == 321, c.editing) << "the edits in memory";
        CloseList();
        CloseEditor();
    }
    // In show mode it plays at once, as before.
    boxes.clear();
    SecondStart("a.tov");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ShowPath, "a.tov");
}

TEST_F(OpenShowTest, AHandOverWaitsForTheDialogTheUserIsAnswering) {
    FrmSet setup;
    setup.open(); // modal, as the menu opens it
    ASSERT_EQ(QApplication::activeModalWidget(), &setup);
    SecondStart("夏.tov");
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ShowPath, "Zandrel.tov") << "nothing changes under the open dialog";
    setup.Command2->click(); // キャンセル
    QDeadlineTimer guard(30000);
    while (ShowPath != "夏.tov" && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ShowPath, "夏.tov");
    EXPECT_EQ(ShowRange, 37);
}

} // namespace
