// The list window and its file commands, on real show files in a temporary working directory.
#include "core/context.h"
#include "editor/frm_cmd.h"
#include "files/frm_list.h"
#include "tests/files/show_folder_fixture.h"
#include "tests/support/window_tests.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ListWindowTest : public ShowFolderTest {
  protected:
    FrmList* Open() {
        ShowList();
        FrmList* w = ListWindow();
        EXPECT_NE(w, nullptr);
        return w;
    }
    static int RowOf(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) return i;
        return -1;
    }
    static void Pick(FrmList* w, const QString& file) { w->File1->setCurrentRow(RowOf(w->File1, file)); }
    static QString Name20(const QString& s) { return s.leftJustified(20, u' ', true); }
    // Firework 0 current, selected, and launched again since `launchesBefore`.
    static void ExpectFireworkZeroPlaying(FrmList* w, long launchesBefore) {
        EXPECT_EQ(CurrentNo, 0);
        EXPECT_EQ(w->List1->currentRow(), 0);
        EXPECT_TRUE(w->List1->item(0)->isSelected());
        EXPECT_GT(LaunchCount, launchesBefore);
    }
};

TEST_F(ListWindowTest, EntriesNumberTwoDigitsAndShowAllTwentyCharacters) {
    for (int n = 0; n < FireworkCount; ++n) Fireworks[n].Name.Assign(U16(QStringLiteral("花火%1").arg(n)));
    FrmList* w = Open();
    ASSERT_EQ(w->List1->count(), 100);
    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "00:花火0"}, {9, "09:花火9"}, {10, "10:花火10"}, {99, "99:花火99"}};
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.text).leftJustified(23, u' ');
        EXPECT_EQ(ListEntryText(c.n), expected) << c.n;
        EXPECT_EQ(w->List1->item(c.n)->text(), expected) << c.n;
    }
    w->ListRefresh();
    EXPECT_EQ(w->List1->count(), 100);
}

TEST_F(ListWindowTest, OpeningShowsFilesPathTitleAndWarehouseAndPlaysFirstFirework) {
    MakeShow("b.tov", "B");
    MakeShow("A.tov", "A");
    WriteBytes("notes.txt", "x");
    ASSERT_TRUE(QDir().mkdir("folder.tov"));
    ASSERT_TRUE(ReadShowFile("b.tov").ok());
    ShowPath = "b.tov";
    CurrentNo = 42;
    Warehouse.Name.Assign(u"倉庫の花火");
    FrmList* w = Open();
    ASSERT_EQ(w->File1->count(), 2); // only files, only *.tov, sorted by name whatever the case
    EXPECT_EQ(w->File1->item(0)->text(), "A.tov");
    EXPECT_EQ(w->File1->item(1)->text(), "b.tov");
    EXPECT_EQ(w->SelectedFile(), "A.tov");
    EXPECT_EQ(w->Label2->text(), "b.tov");
    EXPECT_EQ(w->Label5->text(), Name20("B title"));
    EXPECT_EQ(w->Label4->text(), Name20("倉庫の花火"));
    ExpectFireworkZeroPlaying(w, 0);
    EXPECT_EQ(w->windowTitle(), "花火リスト");
}

TEST_F(ListWindowTest, ClickingAnEntryMakesItCurrentAndRelaunches) {
    FrmList* w = Open();
    const long before = LaunchCount;
    w->List1->setCurrentRow(37);
    EXPECT_EQ(CurrentNo, 37);
    EXPECT_EQ(LaunchCount, before + 1);
}

// A user's click, through the list's viewport: the current entry too, and every entry only once.
TEST_F(ListWindowTest, AClickOnAnyEntryEvenTheCurrentOneRelaunchesItOnce) {
    FrmList* w = Open();
    auto click = [w](int row) {
        const QPoint at = w->List1->visualItemRect(w->List1->item(row)).center();
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    };
    for (int row : {0, 3, 3, 0}) {
        SCOPED_TRACE(row);
        EditorWindow()->TextNam->setText("x"); // the editor shows something else than the record
        Fireworks[row].Name.Assign(u"前の名前");
        const long before = LaunchCount;
        click(row);
        EXPECT_EQ(CurrentNo, row);
        EXPECT_EQ(LaunchCount, before + 1);
        EXPECT_EQ(EditorWindow()->TextNam->text(), QStringLiteral("前の名前"))
            << "the editor is filled again";
    }
}

TEST_F(ListWindowTest, ReplacingAnEntryKeepsTheSelectionAndDoesNotRelaunch) {
    FrmList* w = Open();
    w->List1->setCurrentRow(5);
    const long before = LaunchCount;
    Fireworks[5].Name.Assign(u"新しい名前");
    ListReplaceEntry(5, ListEntryText(5));
    EXPECT_EQ(w->List1->item(5)->text(), "05:" + Name20("新しい名前"));
    EXPECT_EQ(w->List1->currentRow(), 5);
    EXPECT_EQ(LaunchCount, before);
    CloseList();
    ListReplaceEntry(5, "ignored while closed"); // no window, no crash
}

TEST_F(ListWindowTest, RenamingInTheEditorRewritesTheOpenListsEntry) {
    FrmList* w = Open();
    w->List1->setCurrentRow(14);
    EditorWindow()->TextNam->setText("改名した花火");
    EXPECT_EQ(w->List1->item(14)->text(), "14:" + Name20("改名した花火"));
    EXPECT_EQ(w->List1->currentRow(), 14);
}

TEST_F(ListWindowTest, ReopeningAfterCloseMakesFireworkZeroCurrentAgain) {
    FrmList* w = Open();
    w->List1->setCurrentRow(12);
    CloseList();
    EXPECT_FALSE(IsListOpen());
    const long before = LaunchCount;
    ShowList();
    ExpectFireworkZeroPlaying(ListWindow(), before);

    // The close box unloads the window as well.
    ListWindow()->close();
    EXPECT_FALSE(IsListOpen());
}

// 読込, 初期化 and 新保存 all end with firework 0 current and playing and the first file selected.
TEST_F(ListWindowTest, LoadClearAndNewSaveStartAgainFromFireworkZeroAndTheFirstFile) {
    MakeShow("a.tov", "A");
    MakeShow("b.tov", "B");
    MakeShow("tovani.std", "T", 0);
    ASSERT_TRUE(ReadShowFile("a.tov").ok());
    ShowPath = "a.tov";
    FrmList* w = Open();

    const struct {
        const char* command;
        const char* fireworkZero;
        const char* showPath;
    } steps[] = {{"load b", "B0", "b.tov"}, {"clear", "未定", "b.tov"}, {"new save", "未定", "c.tov"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        w->List1->setCurrentRow(33);
        Pick(w, "b.tov");
        const long before = LaunchCount;
        const QString command = QString::fromUtf8(s.command);
        if (command == "load b") w->Command1_Click();
        if (command == "clear") w->Command4_Click();
        if (command == "new save") {
            typed = "c";
            w->Command3_Click();
        }
        ExpectFireworkZeroPlaying(w, before);
        EXPECT_TRUE(Fireworks[0].Name.StartsWith(U16(QString::fromUtf8(s.fireworkZero))));
        EXPECT_EQ(ShowPath, s.showPath);
        EXPECT_EQ(w->Label2->text(), s.showPath);
        EXPECT_EQ(w->File1->currentRow(), 0);
        EXPECT_EQ(w->SelectedFile(), "a.tov");
    }
    EXPECT_EQ(RowOf(w->File1, "c.tov"), 2); // the new file is listed
    EXPECT_EQ(boxes[0].text, "b.tovをロードします。よろしいですか？");
    EXPECT_EQ(boxes[0].title, "Load");
    EXPECT_EQ(boxes[1].text, "メモリ上のデータ(0-99)を全て初期化します。よろしいですか？");
    EXPECT_EQ(boxes[1].title, "Clear");
    EXPECT_EQ(boxes.size(), 2u);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0],
              "　データを新しいファイルに保存します。\r拡張子なしでファイル名を入力してください。\r"
              "(拡張子は .tov になります)");

    // The selection is back on the first file, so a following 保存 writes there.
    w->Command2_Click();
    EXPECT_EQ(LastBox().text, "a.tovにセーブします。よろしいですか？");
    EXPECT_EQ(FileBytes("a.tov"), FileBytes("c.tov"));
}

TEST_F(ListWindowTest, CancelInAnyConfirmationChangesNothing) {
    MakeShow("a.tov", "A");
    MakeShow("tovani.std", "T", 0);
    FrmList* w = Open();
    Fireworks[3].PosX = 777; // an unsaved edit
    const QByteArray memory = MemoryBytes();
    const auto disk = Snapshot();
    for (int i = 0; i < 3; ++i) answers.push_back(MsgResult::Cancel);
    w->Command1_Click();
    w->Command2_Click();
    w->Command4_Click();
    typed = ""; // Cancel in the input box
    w->Command3_Click();
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_EQ(Snapshot(), disk);
    EXPECT_EQ(ShowPath, "Zandrel.tov");
}

TEST_F(ListWindowTest, WarehouseSurvivesALoadAndCarriesAFireworkIntoAnotherShow) {
    MakeShow("a.tov", "A");
    MakeShow("b.tov", "B");
    ASSERT_TRUE(ReadShowFile("a.tov").ok());
    FrmList* w = Open();
    w->List1->setCurrentRow(5);
    w->Command6_Click();
    EXPECT_EQ(w->Label4->text(), Name20("A5"));
    const QByteArray carried = RecordBytesOf(Fireworks[5]);

    Pick(w, "b.tov");
    w->Command1_Click();
    EXPECT_TRUE(Fireworks[0].Name.StartsWith(u"B0"));
    EXPECT_EQ(RecordBytesOf(Warehouse), carried);
    EXPECT_EQ(w->Label4->text(), Name20("A5"));

    w->List1->setCurrentRow(7);
    const long before = LaunchCount;
    w->Command7_Click();
    EXPECT_EQ(RecordBytesOf(Fireworks[7]), carried);
    EXPECT_EQ(w->List1->item(7)->text(), "07:" + Name20("A5"));
    EXPECT_EQ(w->List1->currentRow(), 7);
    EXPECT_EQ(CurrentNo, 7);
    EXPECT_EQ(LaunchCount, before + 1);

    Pick(w, "b.tov");
    w->Command2_Click();
    EXPECT_EQ(FileBytes("b.tov").mid(HeaderBytes + 7 * RecordBytes, RecordBytes), carried);
}

TEST_F(ListWindowTest, StandardShowFileIsNeverSavedOverInAnyLetterCase) {
    const QString refusal = "　[Zandrel.tov]は標準花火ファイルなのでセーブできません。\r"
                            "別ファイルを選ぶか｢新保存｣を行って下さい。";
    for (const char* listed : {"Zandrel.tov", "zandrel.tov", "ZANDREL.TOV"}) {
        SCOPED_TRACE(listed);
        MakeShow(listed, "Z");
        FrmList* w = Open();
        Fireworks[1].PosX = 555;
        const auto disk = Snapshot();
        boxes.clear();
        Pick(w, listed);
        w->Command2_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, refusal);
        EXPECT_EQ(boxes[0].title, "No Save");
        EXPECT_EQ(boxes[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(Snapshot(), disk);
        CloseList();
        QFile::remove(listed);
    }
    MakeShow("Zandrel.tov", "Z");
    FrmList* w = Open();
    for (const char* answer : {"Zandrel", "zandrel", "ZANDREL", "zAnDrEl"}) {
        SCOPED_TRACE(answer);
        const auto disk = Snapshot();
        const std::string path = ShowPath;
        boxes.clear();
        typed = answer;
        w->Command3_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, refusal);
        EXPECT_EQ(boxes[0].title, "No Save");
        EXPECT_EQ(Snapshot(), disk);
        EXPECT_EQ(ShowPath, path);
    }
}

TEST_F(ListWindowTest, SavingToAnotherFileLeavesTheEditedFileAlone) {
    MakeShow("a.tov", "A");
    MakeShow("b.tov", "B");
    ASSERT_TRUE(ReadShowFile("b.tov").ok());
    ShowPath = "b.tov";
    FrmList* w = Open();
    Fireworks[4].PosY = 123;
    Pick(w, "a.tov");
    w->Command2_Click();
    EXPECT_EQ(ShowPath, "b.tov");
    EXPECT_EQ(w->Label2->text(), "b.tov");
    EXPECT_EQ(FileBytes("a.tov"), MemoryBytes());
    EXPECT_NE(FileBytes("b.tov"), MemoryBytes());
}

TEST_F(ListWindowTest, ClearThenSaveWritesTheTemplateWithLastNoRecomputed) {
    // A template whose header claims 77 while only fireworks 0 to 3 are in use.
    MakeShow("tovani.std", "T", 4);
    QByteArray templ = FileBytes("tovani.std");
    templ[20] = 77;
    templ[21] = 0;
    WriteBytes("tovani.std", templ);
    MakeShow("other.tov", "O");
    FrmList* w = Open();
    w->Command4_Click();
    EXPECT_EQ(ShowHeader.LastNo, 77);
    EXPECT_EQ(ShowPath, "Zandrel.tov");
    Pick(w, "other.tov");
    w->Command2_Click();
    QByteArray expected = templ;
    expected[20] = 3;
    EXPECT_EQ(FileBytes("other.tov"), expected);
}

TEST_F(ListWindowTest, NewSaveAppendsTovEvenToANameThatEndsInTov) {
    FrmList* w = Open();
    typed = "x.tov";
    w->Command3_Click();
    EXPECT_TRUE(QFile::exists("x.tov.tov"));
    EXPECT_FALSE(QFile::exists("x.tov"));
    EXPECT_EQ(ShowPath, "x.tov.tov");
    EXPECT_EQ(FileBytes("x.tov.tov"), MemoryBytes());
    EXPECT_TRUE(boxes.empty());
    (void)w;
}

TEST_F(ListWindowTest, TypedNamesThatAreNotPlainFileNamesAreRefusedAndWriteNothing) {
    ASSERT_TRUE(QDir().mkdir("a")); // "a/b" would otherwise land in here
    FrmList* w = Open();
    const QString longName(300, u'x');
    for (const QString& answer :
         {QString("../x"), QString("a/b"), QString("a\\b"), QString(".."), QString(".hidden"),
          QString("tab\there"), QString("line\rbreak"), longName}) {
        SCOPED_TRACE(answer.toStdString());
        const auto disk = Snapshot();
        boxes.clear();
        typed = answer;
        w->Command3_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "New");
        EXPECT_EQ(boxes[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(boxes[0].text.contains("ファイル名に使えません")) << boxes[0].text.toStdString();
        EXPECT_FALSE(boxes[0].text.contains(u'\t'));
        EXPECT_EQ(Snapshot(), disk);
        EXPECT_EQ(ShowPath, "Zandrel.tov");
    }
    EXPECT_FALSE(QFile::exists(root.path() + "/x.tov"));
    // Japanese names, spaces and dots inside a name are ordinary names.
    for (const QString& answer : {QString("夏の 花火"), QString("a..b"), QString("x.."), QString("v1...2")}) {
        SCOPED_TRACE(answer.toStdString());
        boxes.clear();
        typed = answer;
        w->Command3_Click();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(QFile::exists(answer + ".tov"));
        EXPECT_EQ(ShowPath, (answer + ".tov").toStdString());
    }
}

TEST_F(ListWindowTest, EmptyFileListOrNoSelectionMakesLoadAndSaveSaySo) {
    FrmList* w = Open();
    ASSERT_EQ(w->File1->count(), 0);
    const QByteArray memory = MemoryBytes();
    w->Command1_Click();
    w->Command2_Click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Load");
    EXPECT_TRUE(boxes[0].text.contains("ありません"));
    EXPECT_EQ(boxes[1].title, "Save");
    EXPECT_TRUE(boxes[1].text.contains("ありません"));

    MakeShow("a.tov", "A");
    w->Form_Load();
    w->File1->clearSelection();
    boxes.clear();
    w->Command1_Click();
    w->Command2_Click();
    ASSERT_EQ(boxes.size(), 2u);
    for (const ShownBox& box : boxes)
        EXPECT_EQ(box.text, "　ファイルが選択されていません。\rファイル一覧からファイルを選んで下さい。");
    EXPECT_EQ(MemoryBytes(), memory);
    EXPECT_EQ(ShowPath, "Zandrel.tov");
}

// Each failure names the file and the reason, and leaves memory, ShowPath and disk as they were.
TEST_F(ListWindowTest, FailedLoadSaveAndClearChangeNothingAndSayWhy) {
    const bool root_user = ::geteuid() == 0; // permissions do not stop root
    const struct {
        const char* name;
        bool needsPermissions;
        FileError reason;
    } cases[] = {
        {"load missing", false, FileError::Missing},
        {"load short", false, FileError::TooShort},
        {"load unreadable", true, FileError::NotReadable},
        {"clear no template", false, FileError::Missing},
        {"save unwritable", true, FileError::NotWritable},
        {"new save over folder", false, FileError::IsDirectory},
        {"new save unwritable", true, FileError::NotWritable},
        // A file nobody may write is refused by its mode, so these hold for root too.
        {"save read-only", false, FileError::ReadOnly},
        {"new save read-only", false, FileError::ReadOnly},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && root_user) continue;
        MakeShow("good.tov", "G");
        MakeShow("victim.tov", "V");
        ASSERT_TRUE(ReadShowFile("good.tov").ok());
        ShowPath = "good.tov";
        FrmList* w = Open();
        Fireworks[8].PosX = 444; // unsaved
        ShowHeader.LastNo = 5;   // stale, as after a read; a failed save must not recompute it
        Pick(w, "victim.tov");
        QString file = "victim.tov";
        QString title;
        if (kind == "load missing") QFile::remove("victim.tov");
        if (kind == "load short") WriteBytes("victim.tov", QByteArray(200, 'x'));
        if (kind == "load unreadable") QFile::setPermissions("victim.tov", QFileDevice::WriteOwner);
        if (kind == "clear no template") file = "tovani.std";
        if (kind == "new save over folder") {
            ASSERT_TRUE(QDir().mkdir("shelf.tov"));
            file = "shelf.tov";
        }
        if (kind == "save unwritable" || kind == "new save unwritable") {
            QFile::setPermissions(".", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            if (kind == "new save unwritable") file = "fresh.tov";
        }
        if (kind.endsWith("read-only"))
            QFile::setPermissions("victim.tov",
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QByteArray memory = MemoryBytes();
        const auto disk = Snapshot();
        boxes.clear();
        if (kind.startsWith("load")) {
            w->Command1_Click();
            title = "Load";
        } else if (kind.startsWith("clear")) {
            w->Command4_Click();
            title = "Clear";
        } else if (kind.startsWith("save")) {
            w->Command2_Click();
            title = "Save";
        } else {
            typed = file.chopped(4);
            w->Command3_Click();
            title = "New";
        }
        const auto diskAfter = Snapshot(); // taken before the permissions come back
        QFile::setPermissions(".", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions("victim.tov", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_FALSE(boxes.empty());
        const ShownBox& failure = boxes.back();
        EXPECT_EQ(failure.title, title);
        EXPECT_EQ(failure.buttons, MsgButtons::Ok);
        EXPECT_TRUE(failure.text.contains(file)) << failure.text.toStdString();
        EXPECT_TRUE(failure.text.contains(QString::fromStdString(FileErrorText(c.reason))))
            << failure.text.toStdString();
        EXPECT_EQ(MemoryBytes(), memory);
        EXPECT_EQ(ShowPath, "good.tov");
        EXPECT_EQ(w->Label2->text(), "good.tov");
        EXPECT_EQ(diskAfter, disk);
        CloseList();
        QDir().rmdir("shelf.tov");
        QFile::remove("victim.tov");
    }
}

TEST_F(ListWindowTest, WindowHasEveryControlAtItsPlace) {
    FrmList* w = Open();
    ExpectControlsAt({
        {w->Label6, "★ファイル選択★", {8, 0, 201, 17}},
        {w->Command3, "新保存", {8, 16, 49, 25}},
        {w->Command1, "読込", {8, 40, 49, 25}},
        {w->Command2, "保存", {8, 64, 49, 25}},
        {w->File1, "", {64, 16, 145, 76}},
        {w->Label3[1], "ｴﾃﾞｨｯﾄ中ﾌｧｲﾙ", {0, 98, 89, 17}},
        {w->Label2, "", {88, 96, 121, 17}},
        {w->Label3[3], "大会名", {0, 112, 89, 17}},
        {w->Label5, "", {88, 112, 121, 17}},
        {w->Command5, "大会ﾃﾞｰﾀ設定", {120, 128, 89, 17}},
        {w->Label1, "花火選択", {0, 152, 161, 17}},
        {w->Command4, "初期化", {160, 152, 49, 17}},
        {w->List1, "", {0, 168, 209, 232}},
        {w->Command6, "倉庫へｺﾋﾟｰ", {0, 408, 105, 17}},
        {w->Command7, "倉庫からｺﾋﾟｰ", {104, 408, 105, 17}},
        {w->Label3[2], "★倉庫★", {0, 432, 57, 17}},
        {w->Label4, "", {56, 432, 153, 17}},
    });
    EXPECT_EQ(w->Label3[0], nullptr);
}

} // namespace

namespace {

// Names as an old Windows disk holds them: code page 932 bytes, not UTF-8. 表 ends in 0x5C, the
// byte of "\", which must stay part of its character.
const struct SjisName {
    const char* bytes;
    const char* shown;
} SjisNames[] = {
    {"\x89\xd4\x89\xce.tov", "花火.tov"},
    {"\x95\x5c.tov", "表.tov"},
    {"\x83\x65\x83\x58\x83\x67.TOV", "テスト.TOV"},
};

// Moves a show made under a plain name to a name of raw bytes.
void RenameToBytes(const char* from, const std::string& bytes) {
    ASSERT_EQ(::rename(from, bytes.c_str()), 0);
}

TEST_F(ListWindowTest, ShiftJisNamesAreListedDecodedAndLoadedAndSavedUnderTheirOwnBytes) {
    for (const SjisName& n : SjisNames) {
        MakeShow("tmp.tov", QString::fromUtf8(n.shown).left(2));
        RenameToBytes("tmp.tov", n.bytes);
    }
    MakeShow("夏.tov", "U"); // UTF-8 names stay as they are
    FrmList* w = Open();
    QStringList listed;
    for (int i = 0; i < w->File1->count(); ++i) listed << w->File1->item(i)->text();
    for (const SjisName& n : SjisNames) EXPECT_TRUE(listed.contains(QString::fromUtf8(n.shown))) << n.shown;
    EXPECT_TRUE(listed.contains("夏.tov"));
    EXPECT_EQ(listed.size(), 4);

    for (const SjisName& n : SjisNames) {
        SCOPED_TRACE(n.shown);
        const QString shown = QString::fromUtf8(n.shown);
        Pick(w, shown);
        boxes.clear();
        w->Command1_Click(); // 読込
        ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes.back().text.toStdString());
        EXPECT_EQ(ShowPath, n.bytes);
        EXPECT_EQ(w->Label2->text(), shown);
        EXPECT_EQ(QString::fromStdU16String(ShowHeader.Title.Text()).left(2), shown.left(2));

        Fireworks[5].PosX = 321;
        Pick(w, shown);
        boxes.clear();
        w->Command2_Click(); // 保存
        ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
        EXPECT_EQ(boxes[0].title, "Save");
        ResetProgramState();
        ASSERT_TRUE(ReadShowFile(n.bytes).ok()) << "saved under its own bytes";
        EXPECT_EQ(Fireworks[5].PosX, 321);
        EXPECT_FALSE(QFile::exists(shown)) << "no second file under a UTF-8 name";
    }
    // Qt's own listing cannot see these names at all, so the folder is read by its bytes.
    int files = 0;
    if (DIR* d = ::opendir(".")) {
        while (const dirent* e = ::readdir(d)) files += e->d_name[0] != '.';
        ::closedir(d);
    }
    EXPECT_EQ(files, 4);
    for (const SjisName& n : SjisNames) ::unlink(n.bytes); // QTemporaryDir cannot remove them
}

// A named pipe among the shows, or a link to one: 読込 returns at once and says what it is.
TEST_F(ListWindowTest, LoadingANamedPipeSaysWhatItIsAndWaitsForNothing) {
    MakeShow("good.tov", "G");
    ASSERT_TRUE(ReadShowFile("good.tov").ok());
    ShowPath = "good.tov";
    ASSERT_EQ(::mkfifo("pipe.tov", 0644), 0);
    ASSERT_TRUE(QFile::link("pipe.tov", "link.tov"));
    FrmList* w = Open();
    const QByteArray memory = MemoryBytes();
    ::alarm(60); // a blocking open() would otherwise hang the suite
    for (const char* name : {"pipe.tov", "link.tov"}) {
        SCOPED_TRACE(name);
        ASSERT_GE(RowOf(w->File1, name), 0);
        Pick(w, name);
        boxes.clear();
        w->Command1_Click();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_TRUE(boxes[1].text.contains(QString::fromStdString(FileErrorText(FileError::NamedPipe))))
            << boxes[1].text.toStdString();
        EXPECT_EQ(MemoryBytes(), memory);
        EXPECT_EQ(ShowPath, "good.tov");
    }
    ::alarm(0);
}

} // namespace
