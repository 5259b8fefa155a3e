// The screenshot scripts' quick eye: takes a window's (or the whole screen's) picture from the X
// server within milliseconds, where a screenshot tool started per look takes a second or more
// on a busy machine, longer than a countdown digit stands.
//
//   shotwatch now WINDOW FILE             the picture as it is now
//   shotwatch countdown WINDOW FILE       waits for the small window's countdown to show
//   shotwatch digit WINDOW FILE           waits for the room view's big digit
//
// WINDOW is an X window id (0: the whole screen). A waiting mode keeps the first look that
// shows what it waits for, and exits 0 when the look before it was taken less than 0.8 s
// earlier, so that no digit can have come and gone unseen in between; 3 when it was not; 1
// when nothing showed within 30 s. Looks go on every 50 ms.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Where the small window shows its countdown digits.
const QRect kCountdownArea(112, 144, 90, 52);
// More pixels than antialiasing or a sparkle of the background changes.
constexpr int kCountdownShown = 40;
constexpr qint64 kLongestGapMs = 800;

bool near(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

int changed(const QImage& a, const QImage& b, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n +=
                (a.valid(x, y) && b.valid(x, y) && !near(a.pixel(x, y), b.pixel(x, y), 24)) ? 1 : 0;
        }
    }
    return n;
}

// The bounding box of the white pixels above the room view's hint line (its bottom 12 %).
QRect whiteBox(const QImage& screen) {
    int left = screen.width(), right = -1, top = screen.height(), bottom = -1;
    const int rows = screen.height() * 88 / 100;
    for (int y = 0; y < rows; y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += 2) {
            if (near(line[x], qRgb(255, 255, 255), 10)) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: shotwatch now|countdown|digit WINDOW FILE\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    bool okId = false;
    const WId window = QByteArray(argv[2]).toULongLong(&okId, 0);
    const QString file = QString::fromLocal8Bit(argv[3]);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!okId || screen == nullptr) {
        std::fprintf(stderr, "shotwatch: no such window or no screen\n");
        return 2;
    }
    const auto look = [&] {
        return screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    };

    std::function<bool(const QImage&)> shows;
    const QImage first = look();
    if (first.isNull()) {
        std::fprintf(stderr, "shotwatch: cannot read window %s\n", argv[2]);
        return 2;
    }
    if (mode == "now") {
        return first.save(file, "PNG") ? 0 : 2;
    }
    if (mode == "countdown") {
        shows = [&](const QImage& now) {
            return changed(now, first, kCountdownArea) >= kCountdownShown;
        };
    } else if (mode == "digit") {
        // A digit stands taller than it is wide; "Stop!", shown the moment the music stops,
        // does not.
        shows = [&](const QImage& now) {
            const QRect box = whiteBox(now);
            return box.height() > now.height() / 3 && box.width() < box.height();
        };
    } else {
        std::fprintf(stderr, "shotwatch: unknown mode %s\n", argv[1]);
        return 2;
    }
    if (shows(first)) {
        std::fprintf(stderr, "shotwatch: it already shows at the first look\n");
        return 3;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 previous = 0;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QThread::msleep(50);
        const qint64 taken = clock.elapsed();
        const QImage now = look();
        if (!now.isNull() && shows(now)) {
            if (!now.save(file, "PNG")) {
                return 2;
            }
            const qint64 gap = clock.elapsed() - previous;
            std::printf("%lld\n", static_cast<long long>(gap));
            return gap <= kLongestGapMs ? 0 : 3;
        }
        previous = taken;
    }
    return 1;
}
