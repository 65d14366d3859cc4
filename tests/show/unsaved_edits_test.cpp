// Unsaved edits and versions through the program's own windows: every way a show is discarded keeps
// a snapshot exactly when the user changed it, the session's snapshot follows the edits and goes on saving,
// and a version that cannot be kept stops the save with the file left byte for byte.
#include "core/wave_player.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "engine/spark_launch.h"
#include "files/frm_list.h"
#include "files/frm_tk.h"
#include "files/unsaved_edits.h"
#include "playback/form1.h"
#include "show/frm_set.h"
#include "show/mode_switch.h"
#include "store/show_versions.h"
#include "tests/files/show_folder_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace {

class UnsavedTest : public ShowFolderTest {
  protected:
    Form1* form = nullptr;
    void SetUp() override {
        ShowFolderTest::SetUp();
        UseRecordingWavePlayer(true);
        EndProgram = [] {};
        MakeShow("Zandrel.tov", "Z");
        MakeShow("b.tov", "B");
        MakeShow("tovani.std", "T", 0);
        form = CreateForm1();
        form->menuplay[3]->trigger();     // edit mode on the standard show
        QApplication::sendPostedEvents(); // the mode items run queued
        ASSERT_EQ(PlayMode, 3);
        ASSERT_EQ(ShowChanged, 0);
    }
    void TearDown() override {
        delete form;
        UseRecordingWavePlayer(false);
        ShowFolderTest::TearDown();
    }
    // A change as the user makes it: the editor's first bar moved.
    static void Edit() {
        QScrollBar* bar = EditorWindow()->Hsc1[0];
        bar->setValue(bar->value() == 123 ? 124 : 123);
    }
    static void PickFile(const QString& name) {
        QListWidget* files = ListWindow()->File1;
        for (int i = 0; i < files->count(); ++i)
            if (files->item(i)->text() == name) files->setCurrentRow(i);
    }
    static std::vector<VersionEntry> Unsaved() {
        std::vector<VersionEntry> list = ListVersions(".", UnsavedFolder);
        return list;
    }
    // This session's snapshot of its unsaved edits.
    static QString Current() { return ".versions/unsaved/" + QString::fromStdString(CurrentSnapshotName()); }
    static bool HasCurrent() { return QFile::exists(Current()); }
};

struct DiscardCase {
    const char* name;
    std::function<void(UnsavedTest&)> discard;
};

void Quit(UnsavedTest&) {
    MainForm()->close();
}
void Load(UnsavedTest&) {
    for (int i = 0; i < ListWindow()->File1->count(); ++i)
        if (ListWindow()->File1->item(i)->text() == "b.tov") ListWindow()->File1->setCurrentRow(i);
    ListWindow()->Command1->click();
}
void Clear(UnsavedTest&) {
    ListWindow()->Command4->click();
}
void Start(UnsavedTest&) {
    MainForm()->menuplay[0]->trigger(); // queued: it runs, and opens the dialog, in the next line's events
    WhenModal<FrmSet>([](FrmSet* d) { d->Command1->click(); });
    QApplication::sendPostedEvents();
}
// Show mode cannot hold edits through the menus; a show left changed in memory is still kept.
void EnterEditModeAgain(UnsavedTest&) {
    PlayMode = 0;
    menuplay_Click(3);
}

const DiscardCase DiscardCases[] = {
    {"QuitWithOkOnEnd", Quit},
    {"Load", Load},
    {"Clear", Clear},
    {"StartOfAShow", Start},
    {"EnteringEditMode", EnterEditModeAgain},
};

void PrintTo(const DiscardCase& c, std::ostream* os) {
    *os << c.name;
}

class DiscardPath : public UnsavedTest,
                    public ::testing::WithParamInterface<std::tuple<DiscardCase, bool>> {};

TEST_P(DiscardPath, KeepsASnapshotExactlyWhenTheShowWasChanged) {
    const auto& [c, edited] = GetParam();
    if (edited) {
        Edit();
        if (std::string(c.name) == "EnteringEditMode") Fireworks[5].PosX = 1;
        ASSERT_EQ(ShowChanged, 1);
        WriteUnsavedEditsNow();
        ASSERT_TRUE(HasCurrent());
    }
    const QByteArray memory = MemoryBytes();
    c.discard(*this);
    const std::vector<VersionEntry> kept = Unsaved();
    ASSERT_EQ(kept.size(), edited ? 1u : 0u);
    if (edited) {
        EXPECT_EQ(FileBytes(QString::fromStdString(kept[0].path)), memory);
        EXPECT_EQ(VersionOrigin(".", kept[0]), "Zandrel.tov");
    }
    EXPECT_FALSE(HasCurrent());
    for (const ShownBox& b : boxes) EXPECT_FALSE(b.text.contains(".versions")) << b.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, DiscardPath,
                         ::testing::Combine(::testing::ValuesIn(DiscardCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Edited" : "Unchanged");
                         });

TEST_F(UnsavedTest, OnlyTheUsersChangesCount) {
    // Looking around changes nothing: another firework, the show data dialog opened and closed.
    ListWindow()->List1->setCurrentRow(7);
    {
        FrmTk dialog;
        dialog.Command1->click();
    }
    ListWindow()->Command6->click(); // to the warehouse: the show is unchanged
    EXPECT_EQ(ShowChanged, 0);
    // Random burst places in a show are the show's own doing.
    PlayMode = 0;
    RandomLaunch = 1;
    for (int i = 0; i < 5; ++i) LaunchFirework();
    EXPECT_EQ(ShowChanged, 0);
    PlayMode = 3;
    RandomLaunch = 0;

    const struct {
        const char* name;
        void (*change)();
    } changes[] = {
        {"EditorBar", [] { Edit(); }},
        {"EditorName", [] { EditorWindow()->TextNam->setText("新しい名"); }},
        {"FromTheWarehouse", [] { ListWindow()->Command7->click(); }},
        {"ShowDataTitle",
         [] {
             FrmTk dialog;
             dialog.Text1->setText("新しい大会");
         }},
    };
    for (const auto& c : changes) {
        ShowChanged = 0;
        c.change();
        EXPECT_EQ(ShowChanged, 1) << c.name;
    }
}

TEST_F(UnsavedTest, CurrentSnapshotFollowsTheEditsAndGoesOnSaving) {
    Edit();
    WriteUnsavedEditsNow(); // what the 30-second timer does
    ASSERT_TRUE(HasCurrent());
    EXPECT_EQ(FileBytes(Current()), MemoryBytes());
    Edit();
    WriteUnsavedEditsNow();
    EXPECT_EQ(FileBytes(Current()), MemoryBytes());

    const QByteArray oldB = FileBytes("b.tov");
    PickFile("b.tov");
    ListWindow()->Command2->click();
    EXPECT_FALSE(HasCurrent());
    EXPECT_EQ(ShowChanged, 0);
    const std::vector<VersionEntry> versions = ListVersions(".", "b");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(FileBytes(QString::fromStdString(versions[0].path)), oldB);
    EXPECT_EQ(FileBytes("b.tov"), MemoryBytes());
    // Versions never show in the file list.
    EXPECT_EQ(ShowFileNames(), QStringList({"b.tov", "Zandrel.tov"}));

    // 新保存 over an existing file keeps its old bytes too.
    Edit();
    typed = "b";
    const QByteArray savedB = FileBytes("b.tov");
    ListWindow()->Command3->click();
    ASSERT_EQ(ListVersions(".", "b").size(), 2u);
    EXPECT_EQ(FileBytes(QString::fromStdString(ListVersions(".", "b").back().path)), savedB);
    // Nothing changed since: no snapshot to keep on quitting.
    MainForm()->close();
    EXPECT_TRUE(Unsaved().empty());
}

TEST_F(UnsavedTest, AVersionThatCannotBeKeptRefusesTheSaveAndSaysWhatToDo) {
    WriteBytes(".versions", "in the way");
    Edit();
    const QByteArray oldB = FileBytes("b.tov");
    PickFile("b.tov");
    ListWindow()->Command2->click();
    EXPECT_EQ(FileBytes("b.tov"), oldB);
    EXPECT_EQ(ShowChanged, 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(LastBox().title, "Save");
    EXPECT_TRUE(LastBox().text.contains("b.tov")) << LastBox().text.toStdString();
    EXPECT_TRUE(LastBox().text.contains("元のまま")) << LastBox().text.toStdString();
    EXPECT_TRUE(LastBox().text.contains("｢新保存｣")) << LastBox().text.toStdString();

    // The way out: a new file has no version to keep.
    typed = "fresh";
    ListWindow()->Command3->click();
    EXPECT_EQ(FileBytes("fresh.tov"), MemoryBytes());
    EXPECT_EQ(ShowPath, "fresh.tov");
}

TEST_F(UnsavedTest, EditsThatCannotBeKeptAreDiscardedOnlyAfterAsking) {
    WriteBytes(".versions", "in the way");
    Edit();
    const QByteArray memory = MemoryBytes();
    answers = {MsgResult::Ok, MsgResult::Cancel}; // OK to load, Cancel once told the edits cannot be kept
    Load(*this);
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_EQ(ShowPath, "Zandrel.tov");
    EXPECT_EQ(LastBox().title, "Load");
    answers = {MsgResult::Ok, MsgResult::Ok};
    Load(*this);
    EXPECT_EQ(ShowPath, "b.tov");
}

// A session that did not end normally: the next start brings its edits back as a show file of
// their own and says so in the window, with the name and the way to open it.
class RecoveryTest : public ShowFolderTest {};

TEST_F(RecoveryTest, TheNextStartSaysInTheWindowWhatWasBroughtBackAndHowToOpenIt) {
    // What a session that did not end normally left behind (as an earlier program names it).
    Fireworks[3].Name.Assign(u"途中の花火");
    const QByteArray snapshot = MemoryBytes();
    ASSERT_TRUE(QDir().mkpath(".versions/unsaved"));
    WriteBytes(".versions/unsaved/current.tov", snapshot);
    WriteBytes(".versions/unsaved/current.from", "mine.tov\n");
    RecoverLastSession();
    EXPECT_TRUE(boxes.empty()) << "told once the window is up, not before";
    QCoreApplication::processEvents();
    const QStringList restored = QDir().entryList({"unsaved-*.tov"}, QDir::Files);
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(FileBytes(restored[0]), snapshot);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Caution");
    for (const QString& said :
         {restored[0], QStringLiteral("花火リストウィンドウ"), QStringLiteral("｢読込｣")})
        EXPECT_TRUE(boxes[0].text.contains(said))
            << said.toStdString() << " in " << boxes[0].text.toStdString();

    // What the launcher brought back before the program started is said the same way.
    ::setenv(RestoredNamesVariable, "unsaved-20270101-220000Z.tov\n", 1);
    RecoverLastSession();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.contains("[unsaved-20270101-220000Z.tov]")) << boxes[1].text.toStdString();
    EXPECT_EQ(std::getenv(RestoredNamesVariable), nullptr) << "not handed on to anything the program starts";
    boxes.pop_back();

    // Nothing left to bring back: nothing said.
    RecoverLastSession();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1u);

    // A session still running here holds the folder: what it left is its own.
    WriteBytes(".versions/unsaved/current.tov", snapshot);
    const int held = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    RecoverLastSession();
    QCoreApplication::processEvents();
    ::close(held);
    EXPECT_TRUE(QFile::exists(".versions/unsaved/current.tov"));
    EXPECT_EQ(QDir().entryList({"unsaved-*.tov"}, QDir::Files).size(), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
