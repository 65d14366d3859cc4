// The export dialog, opened from the list window, running the real velmora-render on the show in
// memory: its files are the renderer's own, its refusals leave every file as it was, and a cancel
// leaves nothing behind.
#include "files/frm_export.h"
#include "files/frm_list.h"
#include "tests/files/show_folder_fixture.h"
#include "tests/support/fireworks.h"
#include "tests/support/window_tests.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

constexpr int LongestRunMs = 300000; // a safeguard only: a run that hangs fails instead of waiting forever

class ExportTest : public ShowFolderTest {
  protected:
    void SetUp() override {
        ShowFolderTest::SetUp();
        ExportRenderTool = QStringLiteral(VELMORA_RENDER_BIN);
        ShowHeader.Title.Assign(u"書き出しの試験");
        for (int n = 0; n < 3; ++n) {
            Fireworks[n] = BrightFirework();
            Fireworks[n].PosY = float(200 + 60 * n);
            Fireworks[n].BaseColor = int32_t(9 + n);
            Fireworks[n].Name.Assign(U16(QStringLiteral("花火%1").arg(n)));
        }
        ShowHeader.LastNo = 2;
        ShowPath = "mine.tov";
        CurrentNo = 1;
    }
    void TearDown() override {
        ExportRenderTool.clear();
        ShowFolderTest::TearDown();
    }

    // Chooses in the dialog as a person does, starts, and waits for the tool to end.
    static void Export(FrmExport& dialog, ExportKind kind, bool wholeShow, const QString& place) {
        dialog.Option1[wholeShow ? 1 : 0]->click();
        dialog.Option2[int(kind)]->click();
        dialog.Text1->setText(place);
        dialog.Command2->click();
        ASSERT_TRUE(dialog.Running() || !dialog.Command2->isEnabled() || !dialog.Label4->text().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Running(); }, LongestRunMs));
        QCoreApplication::processEvents();
    }

    // velmora-render itself on the show in memory, written to a file outside the show folder.
    QByteArray RenderDirectly(const QStringList& options, const QString& output) {
        const QString show = root.filePath("direct.tov");
        WriteBytes(show, MemoryBytes());
        QProcess p;
        p.start(QStringLiteral(VELMORA_RENDER_BIN), QStringList{show} + options);
        EXPECT_TRUE(p.waitForFinished(LongestRunMs));
        EXPECT_TRUE(p.exitCode() == 0 || p.exitCode() == 3) << p.readAllStandardError().toStdString();
        return FileBytes(output);
    }

    QStringList Entries() const {
        return QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(ExportTest, TheListWindowsButtonOpensTheDialogOnTheCurrentFirework) {
    ShowList();
    FrmList* list = ListWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Command8->text(), "書き出し...");
    QString seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FrmExport*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = dialog->Option1[0]->text() + "|" + dialog->Option1[1]->text() + "|" + dialog->Text1->text();
        dialog->close();
    });
    list->Command8->click();
    EXPECT_EQ(seen, "この花火（No.0）|花火大会全体（No.0〜2）|" + QDir(work).filePath("mine.png"));
}

TEST_F(ExportTest, EachKindIsTheRenderersOwnFile) {
    const struct {
        const char* name;
        ExportKind kind;
        bool wholeShow;
        const char* typed; // as typed in the box, relative to the show folder
        const char* file;  // what is made
        QStringList direct;
    } cases[] = {
        {"PictureOfTheFirework",
         ExportKind::Picture,
         false,
         "one",
         "one.png",
         {"--sheet", "%", "--cell", "800x600", "-n", "1"}},
        {"PictureOfTheShow", ExportKind::Picture, true, "sheet.PNG", "sheet.PNG", {"--sheet", "%"}},
        {"AnimationOfTheShow",
         ExportKind::Animation,
         true,
         "show",
         "show.webp",
         {"--anim", "%", "--shell", "--size", "400x300"}},
        {"VideoOfTheFirework",
         ExportKind::Video,
         false,
         "one.mp4",
         "one.mp4",
         {"--video", "%", "--shell", "--sounds", "WORK", "-n", "1"}},
        {"ANameThatLooksLikeAnOption",
         ExportKind::Picture,
         false,
         "-n",
         "-n.png",
         {"--sheet", "%", "--cell", "800x600", "-n", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmExport dialog;
        dialog.show();
        Export(dialog, c.kind, c.wholeShow, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.Label4->text(), QString::fromUtf8(c.file) + " に書き出しました。");
        EXPECT_EQ(dialog.ProgressBar1->value(), dialog.ProgressBar1->maximum());
        const QByteArray made = FileBytes(QDir(work).filePath(QString::fromUtf8(c.file)));
        ASSERT_FALSE(made.isEmpty());
        const QString direct = root.filePath(QStringLiteral("direct-") + QString::fromUtf8(c.file));
        QStringList options = c.direct;
        options.replaceInStrings(QStringLiteral("%"), direct).replaceInStrings(QStringLiteral("WORK"), work);
        EXPECT_EQ(made, RenderDirectly(options, direct));
    }
}

TEST_F(ExportTest, AWebPageOfOneFireworkPlaysAShowOfThatFireworkAlone) {
    FrmExport dialog;
    dialog.show();
    Export(dialog, ExportKind::WebPage, false, QStringLiteral("page"));
    ASSERT_EQ(dialog.Label4->text(), "page に書き出しました。") << dialog.Label4->toolTip().toStdString();
    EXPECT_TRUE(QFileInfo(QDir(work).filePath("page/index.html")).isFile());
    const QByteArray show = FileBytes(QDir(work).filePath("page/mine.tov"));
    ASSERT_EQ(show.size(), ShowFileBytes);
    ASSERT_TRUE(ReadShowFile(QDir(work).filePath("page/mine.tov").toStdString()).ok());
    EXPECT_EQ(ShowHeader.LastNo, 0);
    EXPECT_EQ(RecordBytesOf(Fireworks[0]), RecordBytesOf([] {
                  FireworkData f = BrightFirework();
                  f.PosY = 260;
                  f.BaseColor = 10;
                  f.Name.Assign(u"花火1");
                  return f;
              }()));
    EXPECT_TRUE(IsFreeSlot(Fireworks[1]));
}

TEST_F(ExportTest, ARefusedPlaceLeavesEveryFileAsItWasAndSaysWhy) {
    WriteBytes("keep.tov", MemoryBytes());
    WriteBytes("old.png", "old picture");
    ASSERT_TRUE(QFile::setPermissions("old.png", QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::link("keep.tov", "shown.png")); // a show under a picture's name
    const struct {
        const char* name;
        ExportKind kind;
        const char* typed;
    } cases[] = {
        {"AShowFileAsAWebPage", ExportKind::WebPage, "keep.tov"},
        {"AShowReachedThroughALink", ExportKind::Picture, "shown.png"},
        // A show's name is refused as it is, not made "keep.tov.png" beside the show.
        {"AShowFileByItsNameAsAPicture", ExportKind::Picture, "keep.tov"},
        {"AShowFileByItsNameAsAVideo", ExportKind::Video, "keep.tov"},
        {"TheTemplateAsAnAnimation", ExportKind::Animation, "tovani.std"},
        {"AFolderThatIsNotThere", ExportKind::Picture, "no/such/folder/x.png"},
        {"AReadOnlyFile", ExportKind::Picture, "old.png"},
        {"NothingTyped", ExportKind::Picture, "   "},
    };
    const QStringList before = Entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmExport dialog;
        dialog.show();
        Export(dialog, c.kind, true, QString::fromUtf8(c.typed));
        EXPECT_TRUE(dialog.Label4->text().startsWith("書き出せませんでした。") ||
                    dialog.Label4->text() == "書き出し先を入れて下さい。")
            << dialog.Label4->text().toStdString();
        // The reason is read whole in the dialog: the place by its file name, without the tool's.
        EXPECT_EQ(LabelTextFault(dialog.Label4), "") << dialog.Label4->text().toStdString();
        EXPECT_FALSE(dialog.Label4->text().contains(QStringLiteral("velmora-render: ")))
            << dialog.Label4->text().toStdString();
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(FileBytes("keep.tov"), MemoryBytes());
        EXPECT_EQ(FileBytes("old.png"), "old picture");
        EXPECT_TRUE(dialog.Command2->isEnabled());
    }
}

TEST_F(ExportTest, CancelStopsTheRendererAndLeavesNothingBehind) {
    for (int n = 0; n < 40; ++n) {
        Fireworks[n] = BrightFirework();
        Fireworks[n].Name.Assign(U16(QStringLiteral("長い%1").arg(n)));
    }
    ShowHeader.LastNo = 39;
    WriteBytes("show.webm", "an older video");
    const QStringList before = Entries();
    FrmExport dialog;
    dialog.show();
    dialog.Option1[1]->click();
    dialog.Option2[int(ExportKind::Video)]->click();
    dialog.Text1->setText(QStringLiteral("show.webm"));
    dialog.Command2->click();
    ASSERT_TRUE(dialog.Running());
    EXPECT_EQ(dialog.Command3->text(), "キャンセル");
    EXPECT_FALSE(dialog.Command2->isEnabled());
    // Once the tool is under way (its first progress line has come), as a person would wait.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog.ProgressBar1->value() > 0 || !dialog.Running(); }, LongestRunMs));
    ASSERT_TRUE(dialog.Running()) << "finished before the cancel: " << dialog.Label4->text().toStdString();
    dialog.Command3->click();
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.Label4->text(), "書き出しをやめました。何も書き出していません。");
    EXPECT_EQ(dialog.Command3->text(), "閉じる");
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(FileBytes("show.webm"), "an older video");
}

} // namespace
