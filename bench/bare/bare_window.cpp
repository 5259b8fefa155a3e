// The reference for the window's figures: a bare frameless Qt window of the game window's size
// and place, with nothing on it.
//   bare_window                shows the window and idles
//   bare_window --text         draws one line of text on it, the credit line in the window's
//                              font, as the game's first paint does: what text alone costs
//   bare_window --tick COUNT   also repaints the whole window on a 1000 ms precise timer, as the
//                              game does on every tick, printing "tick <ms since start>" once
//                              each repaint is done; ends after COUNT ticks
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class TextWindow final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont font;
        font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(11);
        painter.setFont(font);
        painter.drawText(QPoint(248, 288 + QFontMetrics(font).ascent()),
                         QStringLiteral("powered by: seatrush.example"));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    const std::unique_ptr<QWidget> made =
        text ? std::make_unique<TextWindow>(nullptr, Qt::FramelessWindowHint)
             : std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    QWidget& window = *made;
    window.setFixedSize(550, 307);
    window.move(620, 165);
    QTimer timer;
    const auto t0 = std::chrono::steady_clock::now();
    int ticks = 0;
    if (argc > 2 && std::strcmp(argv[1], "--tick") == 0) {
        const int count = std::max(1, std::atoi(argv[2]));
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1000);
        QObject::connect(&timer, &QTimer::timeout, &window, [&] {
            window.repaint();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            std::printf("tick %.3f\n", ms);
            std::fflush(stdout);
            if (++ticks >= count) {
                QCoreApplication::quit();
            }
        });
        timer.start();
    }
    window.show();
    return app.exec();
}
