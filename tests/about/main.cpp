// Runs the About box tests inside a QApplication on the offscreen platform, in the program's font.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9)); // the program's font
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
