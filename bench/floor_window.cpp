// The playing floor: a Qt window of a given size that repaints one small rectangle on every beat of
// the classic clock, as little as a program that shows something moving can do.
//
//   floor_window WIDTH HEIGHT
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class FloorWindow : public QWidget {
  public:
    FloorWindow() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(55); // 1000 / 18.2 ms, as the program's timers tick
        connect(&beat, &QTimer::timeout, this, [this] {
            lit = !lit;
            update(Spot());
        });
        beat.start();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect() & rect(), Qt::black);
        if (lit) p.fillRect(Spot(), QColor(255, 200, 80));
    }

  private:
    QRect Spot() const { return QRect(width() / 2 - 16, height() / 2 - 16, 32, 32); }
    QTimer beat;
    bool lit = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int width = argc == 3 ? std::atoi(argv[1]) : 0, height = argc == 3 ? std::atoi(argv[2]) : 0;
    if (width <= 0 || height <= 0) {
        std::fputs("usage: floor_window WIDTH HEIGHT\n", stderr);
        return 2;
    }
    FloorWindow window;
    window.setWindowTitle(QStringLiteral("floor window"));
    window.resize(width, height);
    window.show();
    return app.exec();
}
