// Message boxes as a person sees them: English title, Japanese text with its line breaks, the buttons.
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QString title, text;
    int buttons = 0;
};

// Answers the next message box with `button` and reports what it showed.
void AnswerNextBox(Seen& seen, QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [&seen, button] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.buttons = int(box->standardButtons());
            box->button(button)->click();
        }
    });
}

TEST(MessageBox, ShowsCarriageReturnsAsLineBreaksAndReportsTheButton) {
    Seen seen;
    AnswerNextBox(seen, QMessageBox::Cancel);
    MsgResult r = MsgBox(QStringLiteral("一行目\r二行目"), QStringLiteral("End"), MsgButtons::OkCancel);
    EXPECT_EQ(r, MsgResult::Cancel);
    EXPECT_EQ(seen.title, QStringLiteral("End"));
    EXPECT_EQ(seen.text, QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(seen.buttons, int(QMessageBox::Ok | QMessageBox::Cancel));

    AnswerNextBox(seen, QMessageBox::Ok);
    EXPECT_EQ(MsgBox(QStringLiteral("注意"), QStringLiteral("Caution")), MsgResult::Ok);
    EXPECT_EQ(seen.buttons, int(QMessageBox::Ok));
}

TEST(MessageBox, TestHooksAnswerInsteadOfAPerson) {
    QString shown;
    MsgBoxHook = [&](const QString& text, const QString&, MsgButtons) {
        shown = text;
        return MsgResult::Ok;
    };
    EXPECT_EQ(MsgBox(QStringLiteral("はい"), QStringLiteral("Save"), MsgButtons::OkCancel), MsgResult::Ok);
    EXPECT_EQ(shown, QStringLiteral("はい"));
    MsgBoxHook = nullptr;
    InputBoxHook = [](const QString&, const QString&) { return QStringLiteral("show.tov"); };
    EXPECT_EQ(InputBox(QStringLiteral("名前"), QStringLiteral("Save")), QStringLiteral("show.tov"));
    InputBoxHook = nullptr;
}

} // namespace
