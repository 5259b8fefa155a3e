// The whole game end to end, as a user meets it: the built program in a real X server (Xvfb),
// once under a small window manager (openbox) with a real Audacious on a private session bus,
// once on a bare X server with no player on the bus at all. xdotool is the user's mouse; what
// the window shows is read from screenshots of the X server, what the player does from its own
// MPRIS status.
//
// Every child (X server, window manager, player, the game) runs in its own process group and is
// ended with it, also when a check fails or the test process is killed.

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <optional>

#include "player_fixture.h"

#ifndef SEATRUSH_GAME_PROGRAM
#error "SEATRUSH_GAME_PROGRAM must name the game's executable"
#endif

using namespace seatrush::testsupport;

namespace {

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");

// Between two steps of the user: openbox left without a moment between press, moves and
// release stays in its move mode.
constexpr int kStepMs = 20;

// The screen: big enough that the window and its moves stay clear of the edges, where openbox
// would hold a moved window back.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 1024;

// Places on the window, in window coordinates.
const QPoint kStartSpot(120, 95);       // on the Start/Stop banner
const QPoint kBackgroundSpot(300, 30);  // plain background: no control lies there
const QPoint kCloseSpot(504 + 20, 269 + 18);
const QRect kButtonRect(37, 51, 197, 92);      // btn_start and btn_stop
const QRect kCountdownArea(112, 144, 90, 52);  // where ss shows its digits
const QRect kLabelRect(248, 288, 177, 17);     // HTMLabel1
const QRect kImage1Rect(79, 175, 205, 121);    // the instructions picture
// Every control's rectangle, to prove that a spot meant for the background lies on none.
const QRect kControls[] = {kButtonRect, QRect(504, 269, 42, 37), QRect(0, 252, 64, 56),
                           kImage1Rect, QRect(112, 144, 34, 38), kLabelRect};

// Keeps a picture of the window beside the test, for people to look at.
void saveShot(const QImage& window, const QString& name) {
    QDir().mkpath(QStringLiteral(SEATRUSH_SHOTS_DIR));
    window.save(QStringLiteral(SEATRUSH_SHOTS_DIR "/") + name);
}

// The figures behind each check, for the log.
void note(const QString& text) {
    qInfo().noquote() << text;
}

void settle(int ms = kStepMs) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

struct Output {
    bool ok = false;  // ran to its end with exit code 0
    QString out;
    QString err;
};

// A short helper program, bounded in time.
Output runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               int timeoutMs = 10000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Output r;
    if (!p.waitForStarted(5000)) {
        r.err = program + QStringLiteral(" did not start");
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.err = program + QStringLiteral(" did not finish in time");
        return r;
    }
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

bool near(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

bool brightWhite(QRgb c) {
    return qRed(c) >= 235 && qGreen(c) >= 235 && qBlue(c) >= 235;
}

bool yellow(QRgb c) {
    return qRed(c) >= 200 && qGreen(c) >= 200 && qBlue(c) <= 90;
}

QImage loadAsset(const QString& name) {
    QImage image(QStringLiteral(SEATRUSH_ASSETS_DIR "/") + name);
    return image.convertToFormat(QImage::Format_RGB32);
}

// How much of an image button's picture the screen shows, counted only where it differs from
// another picture for the same place (Start against Stop): the share of those pixels inside the
// button's rectangle, key-coloured ones in either picture left out, that the screen shows as
// this picture has them. The pictures share their banner, so only the difference tells them
// apart.
double glyphMatch(const QImage& window, const QRect& button, const QImage& glyph,
                  const QImage& other) {
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    const QRgb otherKey = other.pixel(0, other.height() - 1);
    int counted = 0;
    int equal = 0;
    for (int y = 0; y < qMin(glyph.height(), button.height()); ++y) {
        for (int x = 0; x < qMin(glyph.width(), button.width()); ++x) {
            const QRgb g = glyph.pixel(x, y);
            const QRgb o = other.valid(x, y) ? other.pixel(x, y) : otherKey;
            if (g == key || o == otherKey || near(g, o, 24)) {
                continue;
            }
            ++counted;
            if (near(window.pixel(button.x() + x, button.y() + y), g, 3)) {
                ++equal;
            }
        }
    }
    return counted == 0 ? 0.0 : double(equal) / counted;
}

// The pixels of the countdown's area that are bright white now and were not before the game.
int countdownPixels(const QImage& window, const QImage& idle) {
    if (window.isNull() || idle.isNull()) {
        return 0;
    }
    int n = 0;
    for (int y = kCountdownArea.top(); y <= kCountdownArea.bottom(); ++y) {
        for (int x = kCountdownArea.left(); x <= kCountdownArea.right(); ++x) {
            if (brightWhite(window.pixel(x, y)) && !brightWhite(idle.pixel(x, y))) {
                ++n;
            }
        }
    }
    return n;
}
// A bold 32-pixel digit has a few hundred white pixels; anti-aliasing and sparkles of the
// background give far fewer.
constexpr int kCountdownShown = 40;

}  // namespace

// One X server on a display of its own, optionally with openbox managing it.
class XSession {
  public:
    bool start(const QProcessEnvironment& base, bool withWindowManager,
               QSize screen = QSize(kScreenW, kScreenH)) {
        env_ = base;
        screen_ = screen;
        // -displayfd: the server picks a free display number and tells it once it listens.
        if (!xvfb_.start(QStringLiteral("Xvfb"),
                         {QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                         base)) {
            error_ = QStringLiteral("Xvfb did not start");
            return false;
        }
        QByteArray line;
        QDeadlineTimer deadline(15000);
        while (!line.contains('\n') && !deadline.hasExpired() && xvfb_.running()) {
            if (xvfb_.process()->waitForReadyRead(100)) {
                line += xvfb_.process()->readAllStandardOutput();
            }
        }
        if (!line.contains('\n')) {
            error_ = QStringLiteral("Xvfb gave no display number: ") +
                     QString::fromLocal8Bit(xvfb_.process()->readAllStandardError());
            return false;
        }
        display_ = QLatin1Char(':') + QString::fromLatin1(line.trimmed());
        env_.insert(QStringLiteral("DISPLAY"), display_);
        if (!withWindowManager) {
            return true;
        }
        QProcessEnvironment wmEnv = env_;
        wmEnv.insert(QStringLiteral("HOME"), dir_.path());  // its cache and log stay here
        if (!wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, wmEnv,
                       dir_.path() + QStringLiteral("/openbox.log"))) {
            error_ = QStringLiteral("openbox did not start");
            return false;
        }
        // Managing once it has set its check window on the root.
        deadline.setRemainingTime(15000);
        while (!deadline.hasExpired()) {
            const Output r =
                tool(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (r.ok && r.out.contains(QStringLiteral("window id"))) {
                return true;
            }
            if (!wm_.running()) {
                break;
            }
            settle(50);
        }
        error_ = QStringLiteral("openbox did not take over the screen: ") +
                 log(QStringLiteral("openbox.log"));
        return false;
    }

    QString error() const { return error_; }
    QProcessEnvironment environment() const { return env_; }
    QSize screenSize() const { return screen_; }
    QString log(const QString& name) const {
        QFile f(dir_.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    Output tool(const QString& program, const QStringList& args, int timeoutMs = 10000) const {
        return runTool(program, args, env_, timeoutMs);
    }

    // The user's hand: one xdotool step, then a moment.
    bool xdo(const QStringList& args) const {
        const bool ok = tool(QStringLiteral("xdotool"), args).ok;
        settle();
        return ok;
    }
    bool moveTo(QPoint p) const {
        return xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }
    bool press() const { return xdo({QStringLiteral("mousedown"), QStringLiteral("1")}); }
    // A key pressed and released on the window that has the keyboard focus, as a presentation
    // remote sends it.
    bool key(const QString& name) const { return xdo({QStringLiteral("key"), name}); }
    bool release() const { return xdo({QStringLiteral("mouseup"), QStringLiteral("1")}); }
    bool click(QPoint p) const {
        const bool ok = moveTo(p) && press();
        settle(40);
        return release() && ok;
    }
    // Press at from, move by delta in steps, release there.
    bool drag(QPoint from, QPoint delta, int steps = 10) const {
        bool ok = moveTo(from) && press();
        for (int i = 1; i <= steps && ok; ++i) {
            ok = moveTo(from + delta * i / steps);
        }
        settle(100);
        return release() && ok;
    }

    // The whole screen as the X server has it.
    QImage screenshot() const {
        const QString file = dir_.path() + QStringLiteral("/screen.png");
        QFile::remove(file);
        const Output r = tool(
            QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:") + file});
        if (!r.ok) {
            return {};
        }
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

  private:
    QTemporaryDir dir_;
    ChildProcess xvfb_;
    ChildProcess wm_;
    QProcessEnvironment env_;
    QString display_;
    QString error_;
    QSize screen_;
};

// The game under test with its window, as the X server sees it.
class Game {
  public:
    explicit Game(const XSession& x) : x_(x) {}

    // Starts the program with a stub xdg-open first in PATH that logs its arguments.
    bool start() {
        const QString stubDir = dir_.path() + QStringLiteral("/bin");
        QDir().mkpath(stubDir);
        QFile stub(stubDir + QStringLiteral("/xdg-open"));
        if (!stub.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("cannot write the xdg-open stub");
            return false;
        }
        stub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n")
                       .arg(openedLog())
                       .toLocal8Bit());
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = x_.environment();
        env.insert(QStringLiteral("PATH"),
                   stubDir + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        // Nothing names the window system: with the Wayland plugin installed too, the program
        // finds the X server by itself.
        for (const char* name :
             {"QT_QPA_PLATFORM", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
              "DESKTOP_SESSION", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
            env.remove(QString::fromLatin1(name));
        }
        if (!proc_.start(QStringLiteral(SEATRUSH_GAME_PROGRAM), {}, env, logFile())) {
            error_ = QStringLiteral("the game did not start");
            return false;
        }
        QDeadlineTimer deadline(20000);
        QStringList ids;
        while (!deadline.hasExpired() && proc_.running()) {
            ids = visibleWindows();
            if (ids.size() == 1) {
                window_ = ids.first();
                return true;
            }
            settle(50);
        }
        error_ =
            proc_.running()
                ? QStringLiteral("the game showed %1 windows, not its one, in 20 s").arg(ids.size())
                : QStringLiteral("the game ended before showing its window");
        return false;
    }

    QString error() const { return error_; }
    QString log() const {
        QFile f(logFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    // The game's visible top-level windows (its main window, and any message box).
    QStringList visibleWindows() const {
        const Output r = x_.tool(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--pid"), QString::number(proc_.pid())});
        return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString windowName() const {
        return x_.tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window_})
            .out.trimmed();
    }

    // The window's place and size on the screen.
    std::optional<QRect> geometry() const {
        const Output r = x_.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window_});
        if (!r.ok) {
            return std::nullopt;
        }
        auto field = [&](const QString& name) {
            for (const QString& line : r.out.split(QLatin1Char('\n'))) {
                const QString t = line.trimmed();
                if (t.startsWith(name)) {
                    return t.mid(name.size()).trimmed().toInt();
                }
            }
            return -1;
        };
        return QRect(field(QStringLiteral("Absolute upper-left X:")),
                     field(QStringLiteral("Absolute upper-left Y:")),
                     field(QStringLiteral("Width:")), field(QStringLiteral("Height:")));
    }
    QPoint screenPoint(QPoint windowPoint) const {
        return geometry().value_or(QRect()).topLeft() + windowPoint;
    }
    // The window's pixels only, from a screenshot of the whole screen.
    QImage windowShot(const QString& saveAs = {}) const {
        const std::optional<QRect> g = geometry();
        const QImage screen = x_.screenshot();
        if (!g || screen.isNull()) {
            return {};
        }
        const QImage window = screen.copy(*g);
        if (!saveAs.isEmpty()) {
            saveShot(window, saveAs);
        }
        return window;
    }

    QStringList opened() const {
        QFile f(openedLog());
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Waits for the process to end by itself; its exit code, or nothing.
    std::optional<int> waitForExit(int timeoutMs) {
        QProcess* p = proc_.process();
        if (p == nullptr || !p->waitForFinished(timeoutMs) ||
            p->exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        return p->exitCode();
    }

  private:
    QString logFile() const { return dir_.path() + QStringLiteral("/game.log"); }
    QString openedLog() const { return dir_.path() + QStringLiteral("/opened.log"); }

    const XSession& x_;
    QTemporaryDir dir_;
    ChildProcess proc_;
    QString window_;
    QString error_;
};

class TestEndToEnd : public QObject {
    Q_OBJECT

    // What the checks below read the screen against.
    QImage startPassive_ = loadAsset(QStringLiteral("start_passive.bmp"));
    QImage startActive_ = loadAsset(QStringLiteral("start_active.bmp"));
    QImage stopPassive_ = loadAsset(QStringLiteral("stop_passive.bmp"));
    QImage stopActive_ = loadAsset(QStringLiteral("stop_active.bmp"));
    QImage background_ = loadAsset(QStringLiteral("background.bmp"));
    QImage instructions_ = loadAsset(QStringLiteral("instructions.bmp"));

    // For the post-mortem of a failed check.
    const XSession* x_ = nullptr;
    const Game* game_ = nullptr;
    QString name_;

    void diagnose() {
        if (game_ != nullptr) {
            game_->windowShot(name_ + QStringLiteral("-failure.png"));
            qWarning().noquote() << "game output:\n" << game_->log();
            qWarning().noquote() << "game windows:" << game_->visibleWindows();
        }
        if (x_ != nullptr) {
            qWarning().noquote() << "openbox log:\n" << x_->log(QStringLiteral("openbox.log"));
        }
    }

    // Which button the Start/Stop place shows: "Start", "Stop" or "neither", with the scores.
    QString buttonShown(const QImage& window, QString* detail = nullptr) const {
        if (window.isNull()) {
            if (detail != nullptr) {
                *detail = QStringLiteral("no screenshot of the window");
            }
            return QStringLiteral("neither");
        }
        const double start = qMax(glyphMatch(window, kButtonRect, startPassive_, stopPassive_),
                                  glyphMatch(window, kButtonRect, startActive_, stopActive_));
        const double stop = qMax(glyphMatch(window, kButtonRect, stopPassive_, startPassive_),
                                 glyphMatch(window, kButtonRect, stopActive_, startActive_));
        if (detail != nullptr) {
            *detail = QStringLiteral(
                          "where Start and Stop differ, Start pictures match %1, Stop pictures %2")
                          .arg(start, 0, 'f', 3)
                          .arg(stop, 0, 'f', 3);
        }
        if (start >= 0.95 && stop <= 0.3) {
            return QStringLiteral("Start");
        }
        if (stop >= 0.95 && start <= 0.3) {
            return QStringLiteral("Stop");
        }
        return QStringLiteral("neither");
    }

    // Waits until the button place shows the wanted button.
    bool waitForButton(const Game& game, const QString& wanted, QString* detail,
                       int timeoutMs = 3000) {
        QDeadlineTimer deadline(timeoutMs);
        do {
            if (buttonShown(game.windowShot(), detail) == wanted) {
                return true;
            }
            settle(100);
        } while (!deadline.hasExpired());
        return false;
    }

    // What lies beneath the credit line: the instructions picture where it reaches, else the
    // background.
    QRgb beneathLabel(int x, int y) const {
        if (kImage1Rect.contains(x, y)) {
            return instructions_.pixel(x - kImage1Rect.x(), y - kImage1Rect.y());
        }
        return background_.pixel(x, y);
    }

    // The columns of the credit line's text pixels that are light (the link) and dark
    // ("powered by: "), from the pixels that differ from what lies beneath the label.
    void labelText(const QImage& window, int* linkLeft, int* linkRight, int* plainLeft,
                   int* plainRight) const {
        *linkLeft = *plainLeft = 10000;
        *linkRight = *plainRight = -1;
        if (window.isNull()) {
            return;
        }
        for (int y = kLabelRect.top(); y <= kLabelRect.bottom(); ++y) {
            for (int x = kLabelRect.left(); x <= kLabelRect.right(); ++x) {
                const QRgb c = window.pixel(x, y);
                if (near(c, beneathLabel(x, y), 40)) {
                    continue;
                }
                if (qGray(c) >= 200) {
                    *linkLeft = qMin(*linkLeft, x);
                    *linkRight = qMax(*linkRight, x);
                } else if (qGray(c) <= 60) {
                    *plainLeft = qMin(*plainLeft, x);
                    *plainRight = qMax(*plainRight, x);
                }
            }
        }
    }

    // Waits for the countdown to show, up to timeoutMs; the window shot where it did.
    QImage waitForCountdown(const Game& game, const QImage& idle, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        do {
            const QImage w = game.windowShot();
            if (!w.isNull() && countdownPixels(w, idle) >= kCountdownShown) {
                return w;
            }
            settle(150);
        } while (!deadline.hasExpired());
        return {};
    }

    // The window as it opens: in its place at its size, without a frame, showing Start. The
    // shot of it, saved as shotName, is what later shots are compared with.
    QString windowAtStart(const Game& game, const QString& shotName, QImage* idle) const {
        const QRect wanted(620, 165, 550, 307);
        QDeadlineTimer deadline(3000);
        QRect g = game.geometry().value_or(QRect());
        while (g != wanted && !deadline.hasExpired()) {
            settle(50);
            g = game.geometry().value_or(QRect());
        }
        if (g != wanted) {
            return QStringLiteral("the window is at %1,%2 %3x%4, not at 620,165 550x307")
                .arg(g.x())
                .arg(g.y())
                .arg(g.width())
                .arg(g.height());
        }
        const QString title = game.windowName();
        if (!title.contains(QStringLiteral("Seatrush"))) {
            return QStringLiteral("the window's title is \"%1\"").arg(title);
        }
        // Start shows once the window has been painted.
        QString detail;
        deadline.setRemainingTime(5000);
        for (;;) {
            *idle = game.windowShot();
            if (buttonShown(*idle, &detail) == QLatin1String("Start") || deadline.hasExpired()) {
                break;
            }
            settle(100);
        }
        if (buttonShown(*idle, &detail) != QLatin1String("Start")) {
            return QStringLiteral("the window does not show Start at start: ") + detail;
        }
        note(QStringLiteral("at start: ") + detail);
        saveShot(*idle, shotName);
        // No title bar or frame: the window's top rows, where no control lies, are the
        // background picture's, pixel for pixel.
        int equal = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 550; ++x) {
                equal += idle->pixel(x, y) == background_.pixel(x, y) ? 1 : 0;
            }
        }
        if (equal < 550 * 20 * 99 / 100) {
            return QStringLiteral(
                       "the top of the window is not the background picture: %1 of "
                       "%2 pixels agree")
                .arg(equal)
                .arg(550 * 20);
        }
        return {};
    }

    // Drags the window's plain background by delta as a user would; empty when the window has
    // moved by exactly the drag, else what happened.
    static QString dragBackground(const XSession& x, const Game& game, QPoint delta) {
        const QRect before = game.geometry().value_or(QRect());
        if (!x.drag(before.topLeft() + kBackgroundSpot, delta)) {
            return QStringLiteral("xdotool could not drag");
        }
        const QPoint wanted = before.topLeft() + delta;
        QDeadlineTimer deadline(3000);
        QRect after = game.geometry().value_or(QRect());
        while (after.topLeft() != wanted && !deadline.hasExpired()) {
            settle(50);
            after = game.geometry().value_or(QRect());
        }
        if (after.topLeft() != wanted) {
            return QStringLiteral("a drag by (%1,%2) from %3,%4 left the window at %5,%6")
                .arg(delta.x())
                .arg(delta.y())
                .arg(before.x())
                .arg(before.y())
                .arg(after.x())
                .arg(after.y());
        }
        note(QStringLiteral("a drag by (%1,%2) moved the window from %3,%4 to %5,%6")
                 .arg(delta.x())
                 .arg(delta.y())
                 .arg(before.x())
                 .arg(before.y())
                 .arg(after.x())
                 .arg(after.y()));
        return {};
    }

  private slots:
    void init() {
        QVERIFY2(!startPassive_.isNull() && !stopPassive_.isNull() && !background_.isNull() &&
                     !instructions_.isNull(),
                 "the window pictures in " SEATRUSH_ASSETS_DIR " did not load");
        for (const QRect& r : kControls) {
            QVERIFY2(!r.contains(kBackgroundSpot), "the background spot lies on a control");
        }
    }

    void cleanup() {
        x_ = nullptr;
        game_ = nullptr;
    }

    // The whole game once, with a window manager and a real player.
    void withWindowManagerAndPlayer();
    // The window moved by the program itself, and a game with nobody to hear it.
    void withoutWindowManagerOrPlayer();
    // A game run from the keys, as with a presentation remote: start, the hold, the room view.
    void partyWithKeysAndRoomView();
    // The keys go to another window that took the focus; one click on ours brings them back.
    void focusTakenBackByClick();
};

#define E2E_CHECK(cond, message)                 \
    do {                                         \
        if (!(cond)) {                           \
            diagnose();                          \
            QFAIL(qPrintable(QString(message))); \
        }                                        \
    } while (false)

void TestEndToEnd::withWindowManagerAndPlayer() {
    name_ = QStringLiteral("openbox");
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    // Long enough that the tone never runs out during the game.
    Audacious player(bus, 300);
    QVERIFY2(player.start(), qPrintable(player.error()));

    XSession x;
    QVERIFY2(x.start(bus.environment(), true), qPrintable(x.error()));
    x_ = &x;
    Game game(x);
    E2E_CHECK(game.start(), game.error());
    game_ = &game;

    // --- the window at start
    QImage idle;
    {
        const QString atStart = windowAtStart(game, QStringLiteral("openbox-idle.png"), &idle);
        E2E_CHECK(atStart.isEmpty(), atStart);
    }
    QString detail;
    E2E_CHECK(player.status() == kStopped, "the player is not Stopped before the game");

    // --- Start: the music plays and Stop takes Start's place
    E2E_CHECK(x.click(game.screenPoint(kStartSpot)), "xdotool could not click Start");
    QElapsedTimer sinceStart;
    sinceStart.start();
    E2E_CHECK(player.waitForStatus(kPlaying, 5000),
              QStringLiteral("the player is %1, not Playing, 5 s after the click on Start")
                  .arg(player.status()));
    E2E_CHECK(waitForButton(game, QStringLiteral("Stop"), &detail),
              QStringLiteral("Stop does not show after the click on Start: ") + detail);
    note(QStringLiteral("after Start: ") + detail);

    // --- within 25 s the music pauses and the countdown shows
    // The longest stretch is 24 ticks; a little more for the poll.
    E2E_CHECK(player.waitForStatus(kPaused, static_cast<int>(26000 - sinceStart.elapsed())),
              QStringLiteral("the player is %1, not Paused, %2 s after the start")
                  .arg(player.status())
                  .arg(sinceStart.elapsed() / 1000.0));
    const qint64 stretchMs = sinceStart.elapsed();
    QElapsedTimer sincePause;
    sincePause.start();
    // The timer keeps its rhythm when the game starts: the first of at least ten ticks may
    // come at once.
    E2E_CHECK(stretchMs >= 8000,
              QStringLiteral("the music was paused after %1 ms, before the shortest stretch")
                  .arg(stretchMs));
    const QImage first = waitForCountdown(game, idle, 3000);
    E2E_CHECK(!first.isNull(), "no countdown within 3 s of the pause");
    saveShot(first, QStringLiteral("openbox-countdown.png"));
    note(QStringLiteral("paused after %1 ms of music; countdown with %2 new white pixels")
             .arg(stretchMs)
             .arg(countdownPixels(first, idle)));
    E2E_CHECK(player.status() == kPaused, "the player does not stay paused during the countdown");

    // --- the countdown counts; 10 s after the pause the music resumes
    QSet<QByteArray> digits;
    auto digitsOf = [&](const QImage& w) {
        const QImage part = w.copy(kCountdownArea);
        return QByteArray(reinterpret_cast<const char*>(part.constBits()),
                          static_cast<int>(part.sizeInBytes()));
    };
    digits.insert(digitsOf(first));
    while (player.status() == kPaused && sincePause.elapsed() < 13000) {
        const QImage w = game.windowShot();
        if (!w.isNull() && countdownPixels(w, idle) >= kCountdownShown) {
            digits.insert(digitsOf(w));
        }
        settle(300);
    }
    E2E_CHECK(player.waitForStatus(kPlaying, 500),
              QStringLiteral("the player is %1, not Playing, %2 s after the pause")
                  .arg(player.status())
                  .arg(sincePause.elapsed() / 1000.0));
    const qint64 pauseMs = sincePause.elapsed();
    E2E_CHECK(pauseMs >= 8500,
              QStringLiteral("the music resumed after a pause of only %1 ms").arg(pauseMs));
    note(QStringLiteral("resumed after a pause of %1 ms; %2 different countdown pictures seen")
             .arg(pauseMs)
             .arg(digits.size()));
    E2E_CHECK(digits.size() >= 3,
              QStringLiteral("the countdown showed only %1 different pictures in its pause")
                  .arg(digits.size()));
    {
        // The last digit goes on the tick after the resume.
        QDeadlineTimer deadline(3000);
        int shown = 0;
        do {
            shown = countdownPixels(game.windowShot(), idle);
            if (shown < kCountdownShown) {
                break;
            }
            settle(200);
        } while (!deadline.hasExpired());
        E2E_CHECK(shown < kCountdownShown, "the countdown still shows 3 s after the resume");
    }

    // --- Stop: the music halts back at the track's start (a Pause and a rewind; MPRIS Stop is
    // never sent), and Start comes back
    E2E_CHECK(x.click(game.screenPoint(kStartSpot)), "xdotool could not click Stop");
    E2E_CHECK(player.waitForStatus(kPaused, 5000),
              QStringLiteral("the player is %1, not Paused, after the click on Stop")
                  .arg(player.status()));
    {
        QDeadlineTimer deadline(3000);
        qint64 at = player.positionUs();
        while ((at < 0 || at > 500000) && !deadline.hasExpired()) {
            settle(50);
            at = player.positionUs();
        }
        E2E_CHECK(at >= 0 && at <= 500000,
                  QStringLiteral("after the click on Stop the track stands at %1 us, not at its "
                                 "start")
                      .arg(at));
        note(QStringLiteral("after Stop the track stands at %1 us").arg(at));
    }
    E2E_CHECK(waitForButton(game, QStringLiteral("Start"), &detail),
              QStringLiteral("Start does not show after the click on Stop: ") + detail);
    note(QStringLiteral("after Stop: ") + detail);

    // --- a drag on the background moves the window by the drag
    const QPoint delta(-200, 120);
    {
        const QString moved = dragBackground(x, game, delta);
        E2E_CHECK(moved.isEmpty(), moved);
    }
    E2E_CHECK(player.status() == kPaused, "the drag changed the player");

    // --- the credit link: pointed at, it turns yellow; pressed, it opens its target
    x.moveTo(game.screenPoint(QPoint(10, 10)));
    const QImage plain = game.windowShot();
    int linkLeft = 0, linkRight = 0, plainLeft = 0, plainRight = 0;
    labelText(plain, &linkLeft, &linkRight, &plainLeft, &plainRight);
    E2E_CHECK(linkRight > linkLeft + 20 && plainRight > plainLeft + 20 && plainRight < linkLeft,
              QStringLiteral("the credit line does not show dark text followed by a light link: "
                             "dark columns %1..%2, light columns %3..%4")
                  .arg(plainLeft)
                  .arg(plainRight)
                  .arg(linkLeft)
                  .arg(linkRight));
    note(QStringLiteral("credit line: dark text in columns %1..%2, the link in %3..%4")
             .arg(plainLeft)
             .arg(plainRight)
             .arg(linkLeft)
             .arg(linkRight));
    const QPoint onLink((linkLeft + linkRight) / 2, kLabelRect.y() + 8);
    const QPoint onPlain((plainLeft + plainRight) / 2, kLabelRect.y() + 8);
    x.moveTo(game.screenPoint(onLink));
    {
        QDeadlineTimer deadline(2000);
        int turned = 0;
        do {
            const QImage w = game.windowShot();
            turned = 0;
            for (int y = kLabelRect.top(); y <= kLabelRect.bottom() && !w.isNull(); ++y) {
                for (int x0 = linkLeft; x0 <= linkRight; ++x0) {
                    turned += yellow(w.pixel(x0, y)) && !yellow(plain.pixel(x0, y)) ? 1 : 0;
                }
            }
            if (turned >= 20) {
                saveShot(w, QStringLiteral("openbox-link-pointed.png"));
                break;
            }
            settle(100);
        } while (!deadline.hasExpired());
        E2E_CHECK(turned >= 20, QStringLiteral("the link did not turn yellow under the pointer "
                                               "(%1 yellow pixels)")
                                    .arg(turned));
        note(QStringLiteral("pointed at, the link has %1 yellow pixels").arg(turned));
    }
    // A press beside the link opens nothing; one on the link opens the credit page once.
    E2E_CHECK(x.click(game.screenPoint(onPlain)), "xdotool could not click \"powered by\"");
    settle(600);  // apart from the next press, so that the two are no double-click
    E2E_CHECK(x.click(game.screenPoint(onLink)), "xdotool could not click the link");
    {
        QDeadlineTimer deadline(10000);
        while (game.opened().isEmpty() && !deadline.hasExpired()) {
            settle(50);
        }
        settle(500);  // a second opening would come now
        const QStringList opened = game.opened();
        E2E_CHECK(opened == QStringList{QStringLiteral(SEATRUSH_EXPECTED_URL)},
                  QStringLiteral("xdg-open was called with [%1], not once with %2")
                      .arg(opened.join(QStringLiteral("; ")), SEATRUSH_EXPECTED_URL));
    }

    // --- close during a new game: exit code 0, and the player goes on playing
    E2E_CHECK(x.click(game.screenPoint(kStartSpot)), "xdotool could not click Start");
    E2E_CHECK(player.waitForStatus(kPlaying, 5000), "the second game did not start the player");
    E2E_CHECK(game.visibleWindows().size() == 1,
              QStringLiteral("the game shows %1 windows: a message box?")
                  .arg(game.visibleWindows().size()));
    E2E_CHECK(x.click(game.screenPoint(kCloseSpot)), "xdotool could not click close");
    const std::optional<int> code = game.waitForExit(5000);
    E2E_CHECK(code.has_value(), "the game did not end within 5 s of the close button");
    E2E_CHECK(*code == 0, QStringLiteral("the game ended with exit code %1").arg(*code));
    settle(500);
    E2E_CHECK(
        player.status() == kPlaying,
        QStringLiteral("after the close the player is %1, not still Playing").arg(player.status()));
}

void TestEndToEnd::withoutWindowManagerOrPlayer() {
    name_ = QStringLiteral("bare");
    // A session bus with no player on it.
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    XSession x;
    QVERIFY2(x.start(bus.environment(), false), qPrintable(x.error()));
    x_ = &x;
    Game game(x);
    E2E_CHECK(game.start(), game.error());
    game_ = &game;

    QImage idle;
    {
        const QString atStart = windowAtStart(game, QStringLiteral("bare-idle.png"), &idle);
        E2E_CHECK(atStart.isEmpty(), atStart);
    }
    QString detail;

    // Start with nobody to hear it: the game runs all the same.
    E2E_CHECK(x.click(game.screenPoint(kStartSpot)), "xdotool could not click Start");
    QElapsedTimer sinceStart;
    sinceStart.start();
    E2E_CHECK(waitForButton(game, QStringLiteral("Stop"), &detail),
              QStringLiteral("Stop does not show after the click on Start: ") + detail);
    note(QStringLiteral("after Start: ") + detail);
    // The longest stretch is 24 ticks, the first digit comes one tick later.
    const QImage countdown =
        waitForCountdown(game, idle, static_cast<int>(27000 - sinceStart.elapsed()));
    E2E_CHECK(
        !countdown.isNull(),
        QStringLiteral("no countdown within %1 s of the start").arg(sinceStart.elapsed() / 1000.0));
    saveShot(countdown, QStringLiteral("bare-countdown.png"));
    note(QStringLiteral("countdown %1 ms after the start, with %2 new white pixels")
             .arg(sinceStart.elapsed())
             .arg(countdownPixels(countdown, idle)));
    E2E_CHECK(sinceStart.elapsed() >= 8000,
              QStringLiteral("the countdown showed %1 ms after the start, before the shortest "
                             "stretch")
                  .arg(sinceStart.elapsed()));

    // With no window manager the program moves the window itself, during the game.
    const QPoint delta(150, 90);
    {
        const QString moved = dragBackground(x, game, delta);
        E2E_CHECK(moved.isEmpty(), moved);
    }
    // Once released, the pointer's moves no longer carry the window along.
    const QPoint placed = game.geometry().value_or(QRect()).topLeft();
    x.moveTo(placed + QPoint(200, 40));
    x.moveTo(placed + QPoint(420, 60));
    settle(200);
    E2E_CHECK(game.geometry().value_or(QRect()).topLeft() == placed,
              "the window follows the pointer after the release");

    E2E_CHECK(x.click(game.screenPoint(kStartSpot)), "xdotool could not click Stop");
    E2E_CHECK(waitForButton(game, QStringLiteral("Start"), &detail),
              QStringLiteral("Start does not show after the click on Stop: ") + detail);
    note(QStringLiteral("after Stop: ") + detail);
    E2E_CHECK(countdownPixels(game.windowShot(), idle) < kCountdownShown,
              "the countdown still shows after Stop");
    E2E_CHECK(game.visibleWindows().size() == 1,
              QStringLiteral("the game shows %1 windows: a message box?")
                  .arg(game.visibleWindows().size()));

    E2E_CHECK(x.click(game.screenPoint(kCloseSpot)), "xdotool could not click close");
    const std::optional<int> code = game.waitForExit(5000);
    E2E_CHECK(code.has_value(), "the game did not end within 5 s of the close button");
    E2E_CHECK(*code == 0, QStringLiteral("the game ended with exit code %1").arg(*code));
}

// The box of the bright white pixels on a screen above its bottom band (where the room view's
// hint line is), and their number.
QRect whiteBox(const QImage& screen, int* count = nullptr) {
    QRect box;
    int n = 0;
    const int rows = screen.height() * 88 / 100;
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if (brightWhite(line[x])) {
                box |= QRect(x, y, 1, 1);
                ++n;
            }
        }
    }
    if (count != nullptr) {
        *count = n;
    }
    return box;
}

// The share of a screen's pixels near the room view's dark (the skin's loudspeaker colour).
double darkShare(const QImage& screen) {
    long long dark = 0;
    for (int y = 0; y < screen.height(); y += 4) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += 4) {
            dark += near(line[x], qRgb(0x2C, 0x2D, 0x2A), 12) ? 1 : 0;
        }
    }
    return double(dark) / (double((screen.height() + 3) / 4) * ((screen.width() + 3) / 4));
}

void TestEndToEnd::partyWithKeysAndRoomView() {
    name_ = QStringLiteral("party");
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    Audacious player(bus, 300);
    QVERIFY2(player.start(), qPrintable(player.error()));
    XSession x;
    QVERIFY2(x.start(bus.environment(), true, QSize(1920, 1080)), qPrintable(x.error()));
    x_ = &x;
    Game game(x);
    E2E_CHECK(game.start(), game.error());
    game_ = &game;
    const QRect screen(QPoint(0, 0), x.screenSize());

    QImage idle;
    {
        const QString atStart = windowAtStart(game, QStringLiteral("party-idle.png"), &idle);
        E2E_CHECK(atStart.isEmpty(), atStart);
    }
    const std::optional<QRect> place = game.geometry();
    E2E_CHECK(place && place->size() == QSize(550, 307), "the window is not 550 x 307");
    QString detail;

    // --- Page Down starts a game, as the click on Start does
    E2E_CHECK(x.key(QStringLiteral("Next")), "xdotool could not press Page Down");
    QElapsedTimer sinceStart;
    sinceStart.start();
    E2E_CHECK(
        player.waitForStatus(kPlaying, 5000),
        QStringLiteral("the player is %1, not Playing, after Page Down").arg(player.status()));
    E2E_CHECK(waitForButton(game, QStringLiteral("Stop"), &detail),
              QStringLiteral("Stop does not show after Page Down: ") + detail);

    // --- F11: the room view fills the screen while the music plays
    E2E_CHECK(x.key(QStringLiteral("F11")), "xdotool could not press F11");
    {
        QDeadlineTimer deadline(3000);
        while (game.geometry() != screen && !deadline.hasExpired()) {
            settle(50);
        }
        E2E_CHECK(game.geometry() == screen,
                  QStringLiteral("after F11 the window is %1,%2 %3x%4, not the whole screen")
                      .arg(game.geometry().value_or(QRect()).x())
                      .arg(game.geometry().value_or(QRect()).y())
                      .arg(game.geometry().value_or(QRect()).width())
                      .arg(game.geometry().value_or(QRect()).height()));
        settle(300);
        const QImage calm = x.screenshot();
        saveShot(calm, QStringLiteral("party-room-playing.png"));
        E2E_CHECK(darkShare(calm) < 0.3, "the room view looks paused while the music plays");
    }

    // --- the pause: the view turns at once, then the digit fills most of the screen's height
    E2E_CHECK(player.waitForStatus(kPaused, static_cast<int>(26000 - sinceStart.elapsed())),
              QStringLiteral("the player is %1, not Paused, %2 s after the start")
                  .arg(player.status())
                  .arg(sinceStart.elapsed() / 1000.0));
    {
        const QImage stopped = x.screenshot();
        note(QStringLiteral("at the pause the room view is %1 % dark")
                 .arg(int(darkShare(stopped) * 100)));
        E2E_CHECK(darkShare(stopped) > 0.6, "the room view did not change when the music paused");
    }
    QImage digit;
    QRect digitBox;
    {
        QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            const QImage shot = x.screenshot();
            const QRect box = whiteBox(shot);
            // A digit stands taller than it is wide; "Stop!", shown first, does not.
            if (box.height() >= screen.height() / 3 && box.width() < box.height()) {
                digit = shot;
                digitBox = box;
                break;
            }
            settle(100);
        }
    }
    E2E_CHECK(!digit.isNull(), "no large digit within 3 s of the pause");
    saveShot(digit, QStringLiteral("party-room-countdown.png"));
    note(QStringLiteral("room view digit: %1 px tall on a screen of %2 (%3 %)")
             .arg(digitBox.height())
             .arg(screen.height())
             .arg(100.0 * digitBox.height() / screen.height(), 0, 'f', 1));
    E2E_CHECK(digitBox.height() >= screen.height() * 60 / 100,
              QStringLiteral("the digit is %1 px tall, under 60 % of %2")
                  .arg(digitBox.height())
                  .arg(screen.height()));

    // --- the hold: Page Down; 15 s later the player is still paused and the digit the same
    E2E_CHECK(x.key(QStringLiteral("Next")), "xdotool could not press Page Down");
    settle(300);
    const QImage heldShot = x.screenshot();
    saveShot(heldShot, QStringLiteral("party-room-held.png"));
    int heldWhite = 0;
    const QRect heldBox = whiteBox(heldShot, &heldWhite);
    {
        QElapsedTimer held;
        held.start();
        int looks = 0;
        while (held.elapsed() < 15000) {
            settle(1500);
            int white = 0;
            const QRect box = whiteBox(x.screenshot(), &white);
            ++looks;
            E2E_CHECK(box == heldBox && white == heldWhite,
                      QStringLiteral("the held digit changed after %1 ms").arg(held.elapsed()));
            E2E_CHECK(player.status() == kPaused,
                      QStringLiteral("the player is %1 during the hold").arg(player.status()));
        }
        note(QStringLiteral("held for %1 ms: %2 looks, the digit and the paused player unchanged")
                 .arg(held.elapsed())
                 .arg(looks));
    }

    // --- continue: Page Down; the countdown goes on within a second or so, then the music
    E2E_CHECK(x.key(QStringLiteral("Next")), "xdotool could not press Page Down");
    QElapsedTimer sinceContinue;
    sinceContinue.start();
    {
        QDeadlineTimer deadline(2500);
        bool moved = false;
        while (!moved && !deadline.hasExpired()) {
            int white = 0;
            const QRect box = whiteBox(x.screenshot(), &white);
            moved = box != heldBox || white != heldWhite;
            settle(100);
        }
        E2E_CHECK(moved, "the countdown did not go on after the continue");
        note(QStringLiteral("the countdown went on %1 ms after the continue")
                 .arg(sinceContinue.elapsed()));
    }
    E2E_CHECK(player.waitForStatus(kPlaying, 11000),
              QStringLiteral("the player is %1, not Playing, %2 ms after the continue")
                  .arg(player.status())
                  .arg(sinceContinue.elapsed()));
    note(QStringLiteral("the music resumed %1 ms after the continue").arg(sinceContinue.elapsed()));
    E2E_CHECK(sinceContinue.elapsed() >= 1000,
              "the music resumed at once instead of after the rest of the countdown");

    // --- Escape: back to 550 x 307 exactly where the window was
    E2E_CHECK(x.key(QStringLiteral("Escape")), "xdotool could not press Escape");
    {
        QDeadlineTimer deadline(3000);
        while (game.geometry() != place && !deadline.hasExpired()) {
            settle(50);
        }
        const QRect g = game.geometry().value_or(QRect());
        E2E_CHECK(g == *place, QStringLiteral("after Escape the window is %1,%2 %3x%4, not %5,%6 "
                                              "550x307")
                                   .arg(g.x())
                                   .arg(g.y())
                                   .arg(g.width())
                                   .arg(g.height())
                                   .arg(place->x())
                                   .arg(place->y()));
    }

    // --- Page Up stops the game
    E2E_CHECK(x.key(QStringLiteral("Prior")), "xdotool could not press Page Up");
    E2E_CHECK(player.waitForStatus(kPaused, 5000),
              QStringLiteral("the player is %1, not stopped, after Page Up").arg(player.status()));
    E2E_CHECK(waitForButton(game, QStringLiteral("Start"), &detail),
              QStringLiteral("Start does not show after Page Up: ") + detail);
    game.windowShot(QStringLiteral("party-back.png"));

    E2E_CHECK(x.click(game.screenPoint(kCloseSpot)), "xdotool could not click close");
    const std::optional<int> code = game.waitForExit(5000);
    E2E_CHECK(code.has_value() && *code == 0, "the game did not end with exit code 0");
}

void TestEndToEnd::focusTakenBackByClick() {
    name_ = QStringLiteral("focus");
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    XSession x;
    QVERIFY2(x.start(bus.environment(), true), qPrintable(x.error()));
    x_ = &x;
    Game game(x);
    E2E_CHECK(game.start(), game.error());
    game_ = &game;
    QImage idle;
    {
        const QString atStart = windowAtStart(game, QStringLiteral("focus-idle.png"), &idle);
        E2E_CHECK(atStart.isEmpty(), atStart);
    }
    QString detail;
    const auto focused = [&] {
        return x.tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).out.trimmed();
    };
    // Our window's id as xdotool's search gives it, the one openbox focuses.
    const QStringList ours = game.visibleWindows();
    E2E_CHECK(ours.size() == 1, "the game does not show exactly one window");
    {
        QDeadlineTimer deadline(3000);
        while (focused() != ours.first() && !deadline.hasExpired()) {
            settle(50);
        }
    }
    E2E_CHECK(focused() == ours.first(), QStringLiteral("the game's window %1 does not have the "
                                                        "focus when it opens (%2 has)")
                                             .arg(ours.first(), focused()));

    // Another program's window opens, away from ours, and openbox gives it the focus.
    ChildProcess other;
    E2E_CHECK(other.start(QStringLiteral("xmessage"),
                          {QStringLiteral("-geometry"), QStringLiteral("300x100+40+700"),
                           QStringLiteral("another window")},
                          x.environment()),
              "xmessage did not start");
    QString otherWindow;
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            // xmessage names no pid on its window; its class is its own.
            const Output r = x.tool(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--class"), QStringLiteral("^Xmessage$")});
            const QStringList ids = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!ids.isEmpty() && focused() == ids.first()) {
                otherWindow = ids.first();
                break;
            }
            settle(50);
        }
    }
    E2E_CHECK(!otherWindow.isEmpty(),
              QStringLiteral("the other window did not take the focus (%1 has it)").arg(focused()));

    // Page Down now goes to that window: the game does not start.
    E2E_CHECK(x.key(QStringLiteral("Next")), "xdotool could not press Page Down");
    settle(1000);
    E2E_CHECK(
        buttonShown(game.windowShot(), &detail) == QLatin1String("Start"),
        QStringLiteral("the game took Page Down while another window had the focus: ") + detail);

    // One click on the window's plain background, then Page Down starts the game.
    E2E_CHECK(x.click(game.screenPoint(kBackgroundSpot)), "xdotool could not click the window");
    settle(300);
    note(QStringLiteral("after the click the focus is on %1 (the game's window is %2)")
             .arg(focused(), ours.first()));
    E2E_CHECK(x.key(QStringLiteral("Next")), "xdotool could not press Page Down");
    E2E_CHECK(waitForButton(game, QStringLiteral("Stop"), &detail),
              QStringLiteral("Page Down after one click on the window did not start the game: ") +
                  detail);
    E2E_CHECK(game.geometry() == QRect(620, 165, 550, 307),
              "the click on the background moved the window");
    E2E_CHECK(x.key(QStringLiteral("space")), "xdotool could not press Space");
    E2E_CHECK(waitForButton(game, QStringLiteral("Start"), &detail),
              QStringLiteral("Space did not stop the game: ") + detail);

    E2E_CHECK(x.click(game.screenPoint(kCloseSpot)), "xdotool could not click close");
    const std::optional<int> code = game.waitForExit(5000);
    E2E_CHECK(code.has_value() && *code == 0, "the game did not end with exit code 0");
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
