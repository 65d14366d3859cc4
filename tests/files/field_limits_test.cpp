// The text boxes bound to show file fields take only what the file keeps: typing stops at the field's
// bytes, a paste keeps what fits, and what the list shows comes back whole from the file.
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "files/frm_list.h"
#include "files/frm_tk.h"
#include "tests/files/show_folder_fixture.h"

#include "platform/text_fields.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolTip>

namespace {

class FieldLimitTest : public ShowFolderTest {
  protected:
    void TearDown() override {
        CloseEditor();
        ShowFolderTest::TearDown();
    }
    // Empties the box as a user would (select all, delete), then types or pastes `text` into it.
    static void Enter(QLineEdit* box, const QString& text, bool paste) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            box->paste();
        } else {
            Type(box, text);
        }
    }
    // One key press per character, as an input method delivers full-width text.
    static void Type(QLineEdit* box, const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
    }
};

const QString FullWidth15 = QStringLiteral("一二三四五六七八九十壱弐参肆伍");
const QString Mixed19 = QStringLiteral("ab花火cdｱｲ玉屋鍵屋e"); // 2 + 4 + 2 + 2 + 8 + 1 bytes

struct EntryCase {
    const char* name;
    QString text;
    bool paste;
    QString kept;
};

const EntryCase NameCases[] = {
    {"HalfWidth", QStringLiteral("abcdefghijklmnopqrstuvwxy"), false, QStringLiteral("abcdefghijklmnopqrst")},
    {"FullWidth", FullWidth15, false, FullWidth15.left(10)},
    {"Mixed", Mixed19 + QStringLiteral("gh"), false, Mixed19 + QStringLiteral("g")},
    {"MixedStraddlingFullWidthLeftOut", Mixed19 + QStringLiteral("花f"), false,
     Mixed19 + QStringLiteral("f")},
    {"PastedFullWidth", FullWidth15, true, FullWidth15.left(10)},
    {"PastedWithoutCodePage932Form", QStringLiteral("花\U0001F386火€"), true, QStringLiteral("花火")},
};

TEST_F(FieldLimitTest, EditorNameStopsAtTwentyBytesAndTheFileKeepsWhatTheListShows) {
    ShowEditor();
    ShowList();
    FrmCmd* editor = EditorWindow();
    ASSERT_NE(editor, nullptr);
    editor->show();
    for (const EntryCase& c : NameCases) {
        SCOPED_TRACE(c.name);
        Enter(editor->TextNam, c.text, c.paste);
        EXPECT_EQ(editor->TextNam->text(), c.kept);
        const QString entry = ListEntryText(CurrentNo);
        EXPECT_EQ(ListWindow()->List1->item(CurrentNo)->text(), entry);
        ASSERT_TRUE(WriteShowFile("names.tov").ok());
        ASSERT_TRUE(ReadShowFile("names.tov").ok());
        EXPECT_EQ(ListEntryText(CurrentNo), entry) << "the file cut the name the list showed";
    }
}

TEST_F(FieldLimitTest, ShowDataFieldsStopAtTheirBytes) {
    FrmTk dialog;
    dialog.show();
    const QString comment = QString(49, u'花') + QStringLiteral("ab");
    const struct {
        QLineEdit* box;
        std::u16string (*field)();
        int width;
    } boxes[] = {
        {dialog.Text1, [] { return ShowHeader.Title.Text(); }, 20},
        {dialog.Text2, [] { return ShowHeader.Author.Text(); }, 20},
        {dialog.Text3, [] { return ShowHeader.Comment.Text(); }, 100},
    };
    for (const auto& b : boxes) {
        std::vector<EntryCase> cases(std::begin(NameCases), std::end(NameCases));
        if (b.width == 100) {
            cases = {
                {"FiftyFullWidthThenNoMore", QString(51, u'花'), false, QString(50, u'花')},
                {"OneByteLeftTakesHalfWidthOnly", comment + QStringLiteral("花c"), false, comment},
                {"PastedHundredAndTwenty", QString(120, u'あ'), true, QString(50, u'あ')},
            };
        }
        for (const EntryCase& c : cases) {
            SCOPED_TRACE(std::to_string(b.width) + " " + c.name);
            Enter(b.box, c.text, c.paste);
            EXPECT_EQ(b.box->text(), c.kept);
            EXPECT_EQ(QString::fromStdU16String(b.field()), c.kept.leftJustified(b.width, u' '));
        }
    }
    ASSERT_TRUE(WriteShowFile("header.tov").ok());
    const ShowHeaderData shown = ShowHeader;
    ASSERT_TRUE(ReadShowFile("header.tov").ok());
    EXPECT_EQ(ShowHeader.Title, shown.Title);
    EXPECT_EQ(ShowHeader.Author, shown.Author);
    EXPECT_EQ(ShowHeader.Comment, shown.Comment);
}

TEST_F(FieldLimitTest, BytesWithoutACharacterStayUntilEdited) {
    // A title whose bytes decode to no character (from an old or damaged file): showing it in the
    // box and closing the dialog leaves its bytes as they were.
    QByteArray bytes(ShowFileBytes, '\0');
    bytes.replace(0, 20,
                  QByteArray("\x81\x7f"
                             "abc               ",
                             20));
    bytes.replace(22, 120, QByteArray(120, ' '));
    WriteBytes("odd.tov", bytes);
    ASSERT_TRUE(ReadShowFile("odd.tov").ok());
    {
        FrmTk dialog;
        EXPECT_TRUE(dialog.Text1->text().startsWith(QChar(0xFFFD)));
        dialog.Text1->setFocus();
        dialog.Text1->setCursorPosition(5);
        Type(dialog.Text1, "d"); // typing beside it still works
        EXPECT_TRUE(dialog.Text1->text().contains("abcd"));
    }
    ASSERT_TRUE(ReadShowFile("odd.tov").ok());
    { FrmTk dialog; }
    ASSERT_TRUE(WriteShowFile("odd2.tov").ok());
    EXPECT_EQ(FileBytes("odd2.tov").left(20), bytes.left(20));
}

int beeps = 0;
void CountBeep() {
    ++beeps;
}

TEST_F(FieldLimitTest, ABoxBeepsAndShowsItsLimitWhenTheFieldStopsWhatComesIn) {
    beeps = 0;
    FieldLimitBeep = CountBeep;
    ShowEditor();
    FrmTk dialog;
    dialog.show();
    const struct {
        QLineEdit* box;
        const char* field;
        int bytes;
    } boxes[] = {
        {EditorWindow()->TextNam, "花火名", 20},
        {dialog.Text1, "大会名", 20},
        {dialog.Text2, "作者", 20},
        {dialog.Text3, "ひとこと", 100},
    };
    enum class Way { Typed, Pasted, InputMethod };
    const struct {
        const char* name;
        Way way;
        int extra; // full-width characters beyond what fits (0: exactly what fits)
    } ways[] = {
        {"TypedToTheLimitSaysNothing", Way::Typed, 0},
        {"TypedOnePast", Way::Typed, 1},
        {"PastedPast", Way::Pasted, 3},
        {"CommittedByAnInputMethodPast", Way::InputMethod, 2},
        {"CommittedToTheLimitSaysNothing", Way::InputMethod, 0},
    };
    for (const auto& b : boxes) {
        const QString limit = FieldLimitText(QString::fromUtf8(b.field), b.bytes);
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(b.field) + " " + w.name);
            const QString fits(b.bytes / 2, u'花');
            const QString text = fits + QString(w.extra, u'火');
            Enter(b.box, QString(), false);
            beeps = 0;
            if (w.way == Way::InputMethod) {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(b.box, &commit);
            } else {
                Enter(b.box, text, w.way == Way::Pasted);
            }
            EXPECT_EQ(b.box->text(), fits);
            // The beep and the tooltip come together; a hidden tip lingers a moment, so the beep tells
            // the silent cases.
            EXPECT_EQ(beeps, w.extra > 0 ? 1 : 0);
            if (w.extra > 0) {
                EXPECT_TRUE(QToolTip::isVisible());
                EXPECT_EQ(QToolTip::text(), limit);
            }
        }
    }
    EXPECT_EQ(FieldLimitText(QStringLiteral("花火名"), 20),
              QStringLiteral("花火名は半角20文字（全角10文字）までです。"));
    QToolTip::hideText();
    FieldLimitBeep = QApplication::beep;
}

} // namespace
