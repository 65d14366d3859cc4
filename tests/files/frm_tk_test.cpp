// The show data dialog: live binding to ShowHeader, the field widths, and the title label on ＯＫ.
#include "files/frm_list.h"
#include "files/frm_tk.h"
#include "platform/text_fields.h"
#include "tests/files/show_folder_fixture.h"
#include "tests/support/window_tests.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Checks the show data dialog as a live view of the global ShowHeader: text put in a box reaches
// its header field at once, cut to what the field holds and padded with spaces, while the box
// shows it without the padding. The OK button matters only for the list window's title label. Each
// test runs on ShowFolderTest, whose SetUp resets the program state and moves into a temporary
// folder, so the tests can change the header and write files freely.
class ShowDataTest : public ShowFolderTest {
  protected:
    // QByteArray copies the local buffer, so a result kept from before a step can be compared with
    // a later one.
    static QByteArray HeaderBytesNow() {
        uint8_t buf[HeaderBytes];
        EncodeHeader(ShowHeader, buf);
        return QByteArray(reinterpret_cast<const char*>(buf), HeaderBytes);
    }
};

// The boxes show the texts without the spaces that fill the fields; the fields keep their bytes.
TEST_F(ShowDataTest, OpeningShowsTheTextsWithoutTheirFillingAndOkWithoutTypingChangesNothing) {
    MakeShow("a.tov", "夏祭り");
    // MakeShow puts the header in memory back after writing, so the show has to be read for its
    // texts to reach ShowHeader.
    ASSERT_TRUE(ReadShowFile("a.tov").ok());
    const QByteArray before = HeaderBytesNow();
    FrmTk dialog;
    EXPECT_EQ(dialog.Text1->text(), QString("夏祭り title"));
    EXPECT_FALSE(dialog.Text2->text().endsWith(u' '));
    EXPECT_FALSE(dialog.Text3->text().endsWith(u' '));
    EXPECT_EQ(HeaderBytesNow(), before) << "opening changes no byte";
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_EQ(HeaderBytesNow(), before);
}

TEST_F(ShowDataTest, EachFieldAndItsBoxKeepTheCharactersThatFitTheFieldsBytes) {
    FrmTk dialog;
    // These 25 characters take two bytes each, so a 20-byte field keeps the first 10; the one-byte
    // letters of the author below keep 20.
    const QString title25 = "あいうえおかきくけこさしすせそたちつてとなにぬねの";
    const QString comment120 = QString(120, u'花');
    const struct {
        QLineEdit* box;
        QString typed;
        std::u16string (*field)();
        int width, kept; // characters of the field, and of the text that fit its bytes
    } cases[] = {
        {dialog.Text1, title25, [] { return ShowHeader.Title.Text(); }, 20, 10},
        {dialog.Text2, "author name that is far too long", [] { return ShowHeader.Author.Text(); }, 20, 20},
        {dialog.Text3, comment120, [] { return ShowHeader.Comment.Text(); }, 100, 50},
    };
    for (const auto& c : cases) {
        c.box->setText(c.typed);
        // The padding counts characters, not bytes: 10 kept kana are followed by 10 spaces to give
        // 20.
        EXPECT_EQ(QString::fromStdU16String(c.field()), c.typed.left(c.kept).leftJustified(c.width, u' '));
        EXPECT_EQ(c.box->text(), c.typed.left(c.kept));
    }
}

// Typing at the end of a box is taken (no filling stands in its way), and the field is padded again.
TEST_F(ShowDataTest, TypingAtTheEndOfABoxIsTakenAndTheFieldPaddedAgain) {
    ShowHeader.Title.Assign(u"夏");
    int beeps = 0;
    // FieldLimitBeep is a plain function pointer, so its lambda cannot capture; a static pointer
    // lets it reach the local count.
    static int* counter = nullptr;
    counter = &beeps;
    void (*oldBeep)() = FieldLimitBeep;
    FieldLimitBeep = [] { ++*counter; };
    {
        FrmTk dialog;
        dialog.show();
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("夏"));
        dialog.Text1->setFocus();
        dialog.Text1->end(false);
        QTest::keyClicks(dialog.Text1, "late");
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("夏late"));
        EXPECT_EQ(QString::fromStdU16String(ShowHeader.Title.Text()),
                  QString("夏late").leftJustified(20, u' '));
    }
    // The hook is global and writes to a local of this test, so it must be put back before the
    // test returns.
    FieldLimitBeep = oldBeep;
    // One two-byte character and four letters use 6 of the 20 bytes, well under the limit.
    EXPECT_EQ(beeps, 0);
}

TEST_F(ShowDataTest, ListTitleLabelFollowsOnlyOnOk) {
    ShowHeader.Title.Assign(u"古い題");
    ShowList();
    FrmList* list = ListWindow();
    ASSERT_NE(list, nullptr);
    {
        FrmTk dialog;
        dialog.Text1->setText("閉じるだけ");
        dialog.close(); // the close box keeps the edit but not the label
    }
    EXPECT_EQ(QString::fromStdU16String(ShowHeader.Title.Text()),
              QString("閉じるだけ").leftJustified(20, u' '));
    EXPECT_EQ(list->Label5->text(), QString("古い題").leftJustified(20, u' '));

    // Through the list window's own button, as a user would.
    WhenModal<FrmTk>([](FrmTk* dialog) {
        dialog->Text1->setText("新しい題");
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    // The click runs the modal dialog and returns once it is closed, so the handler has to be
    // queued beforehand.
    QTest::mouseClick(list->Command5, Qt::LeftButton);
    EXPECT_EQ(list->Label5->text(), QString("新しい題").leftJustified(20, u' '));
}

TEST_F(ShowDataTest, FiftyFullWidthCharactersOfCommentReachTheFile) {
    FrmTk dialog;
    const QString comment(50, u'星');
    dialog.Text3->setText(comment);
    ASSERT_TRUE(WriteShowFile("c.tov").ok());
    // With the header emptied, the comment checked below can only have come from the file.
    ShowHeader = ShowHeaderData{};
    ASSERT_TRUE(ReadShowFile("c.tov").ok());
    EXPECT_EQ(QString::fromStdU16String(ShowHeader.Comment.Text()), comment.leftJustified(100, u' '));
}

TEST_F(ShowDataTest, DialogHasEveryControlAtItsPlace) {
    // No show has been read since the fixture's reset, so the three boxes are expected to be
    // empty.
    FrmTk dialog;
    EXPECT_EQ(dialog.windowTitle(), "大会データ");
    EXPECT_TRUE(dialog.isModal());
    ExpectControlsAt({
        {dialog.Label1,
         " 大会のデータを設定します。大会名、作者名は２０文字まで。ひとことは５０文字までです。",
         {8, 8, 313, 25}},
        {dialog.Label3[1], "大会名", {8, 48, 41, 17}},
        {dialog.Text1, "", {56, 40, 129, 25}},
        {dialog.Label3[3], "作者", {8, 72, 41, 17}},
        {dialog.Text2, "", {56, 64, 129, 25}},
        {dialog.Label3[0], "ひとこと", {8, 104, 41, 17}},
        {dialog.Text3, "", {56, 104, 273, 25}},
        {dialog.Command1, "ＯＫ", {280, 136, 49, 25}},
    });
    EXPECT_TRUE(dialog.Command1->font().bold());
}

} // namespace
