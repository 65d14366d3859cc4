// The start-up floor: a bare Qt window of the main window's size at start, nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(402, 323); // the sky of 400 x 300 with its border and a menu bar
    window.show();
    return app.exec();
}
