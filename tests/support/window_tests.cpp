// The application main of the window tests and the control table check.
#include "tests/support/window_tests.h"
#include "platform/app_setup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <cstdlib>
#include <gtest/gtest.h>

int RunWindowTests(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    VelmoraApplication app(argc, argv); // the program's own, whose event delivery some tests check
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9)); // the program's font
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

void ExpectControlsAt(std::initializer_list<ControlPlace> table) {
    for (const ControlPlace& row : table) {
        SCOPED_TRACE(row.caption);
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(row.control->geometry(), row.place);
        const QString caption = QString::fromUtf8(row.caption);
        if (caption.isEmpty()) continue;
        if (auto* label = qobject_cast<QLabel*>(row.control)) {
            EXPECT_EQ(label->text(), caption);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(row.control)) {
            EXPECT_EQ(button->text(), caption);
        }
    }
}
