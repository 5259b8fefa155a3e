// The program on a real Wayland compositor: sway's headless backend, at output scale 1 and 2.
// The program is started with nothing that tells it which window system to use; the checks are
// what a user of a Wayland desktop meets: the window maps as a native client under the desktop
// file's name, with nothing of the compositor's around it; it looks as the skin does; its buttons
// answer clicks; a drag of the background moves it; the cross ends it with 0. Then as a GNOME or
// KDE session starts it, an Xwayland display beside the compositor: it still picks Wayland, and
// its keys, the room view's full screen and Escape work there.
//
// The headless seat has no pointer of its own: virtual_pointer (beside this file) gives it one.
// sway refuses to run as root, so a root test runs it as nobody (uid 65534). Every child is ended
// with the test, also when a check fails.

#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>
#include <optional>

#include "player_fixture.h"

using seatrush::testsupport::ChildProcess;

namespace {

constexpr uid_t kNobody = 65534;
// The output in device pixels; its layout in logical pixels is this divided by the scale.
constexpr int kOutputW = 1920;
constexpr int kOutputH = 1080;

// Places on the window, in its own (logical) coordinates.
const QPoint kStartSpot(120, 95);
const QPoint kHelpSpot(32, 280);
const QPoint kCloseSpot(524, 287);
const QPoint kBackgroundSpot(300, 30);  // on no control
const QPoint kOnInstructions(180, 230);
const QRect kButtonRect(37, 51, 197, 92);
const QRect kCloseRect(504, 269, 42, 37);
const QRect kHelpRect(0, 252, 64, 56);
const QRect kImage1Rect(79, 175, 205, 121);
const QRect kLabelRect(248, 288, 177, 17);

void settle(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

// Asks again every stepMs until holds() is true (true) or timeoutMs has passed (false).
bool waitUntil(const std::function<bool()>& holds, int timeoutMs, int stepMs = 100) {
    QDeadlineTimer deadline(timeoutMs);
    while (!holds()) {
        if (deadline.hasExpired()) {
            return false;
        }
        settle(stepMs);
    }
    return true;
}

QImage loadAsset(const QString& name) {
    return QImage(QStringLiteral(SEATRUSH_ASSETS_DIR "/") + name)
        .convertToFormat(QImage::Format_RGB32);
}

// A picture drawn with its key colour (its bottom-left pixel) left out.
void drawKeyed(QImage& onto, const QImage& picture, QPoint at, const QRect& clip) {
    const QRgb key = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            if (clip.contains(p) && onto.valid(p) && picture.pixel(x, y) != key) {
                onto.setPixel(p, picture.pixel(x, y));
            }
        }
    }
}

bool near(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether the 5 x 5 pixels around p are all of nearly one colour: a place whose colour stays
// that at any scale, whatever the art does at its edges.
bool flatAround(const QImage& image, QPoint p, int tolerance = 3) {
    const QRgb c = image.pixel(p);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!image.valid(q) || !near(image.pixel(q), c, tolerance)) {
                return false;
            }
        }
    }
    return true;
}

struct Match {
    int counted = 0;
    int equal = 0;
    double share() const { return counted == 0 ? 0.0 : double(equal) / counted; }
    QString text() const { return QStringLiteral("%1 of %2 places").arg(equal).arg(counted); }
};

// How many of the flat places of expected (a picture in window coordinates) within area, where
// want says, the screenshot shows in their colour. shot is in device pixels, origin the
// window's top-left corner; a logical pixel is scale x scale of them, the centre one is read.
Match compare(const QImage& shot, int scale, const QImage& expected, const QRect& area,
              const std::function<bool(QPoint)>& want = {}, int flatness = 3, int tolerance = 6) {
    Match m;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QPoint p(x, y);
            if (!flatAround(expected, p, flatness) || (want && !want(p))) {
                continue;
            }
            ++m.counted;
            const QPoint d = p * scale + QPoint(scale / 2, scale / 2);
            if (shot.valid(d) && near(shot.pixel(d), expected.pixel(p), tolerance)) {
                ++m.equal;
            }
        }
    }
    return m;
}

// How many logical pixels within area hold a step of more than 60 between their device
// pixels.
int sharpBlocks(const QImage& shot, const QRect& area, int scale) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint d(x * scale, y * scale);
            bool sharp = false;
            for (int dy = 0; dy < scale && !sharp; ++dy) {
                for (int dx = 0; dx < scale && !sharp; ++dx) {
                    const QPoint e = d + QPoint(dx, dy);
                    sharp = shot.valid(e) && !near(shot.pixel(d), shot.pixel(e), 60);
                }
            }
            n += sharp;
        }
    }
    return n;
}

struct Output {
    bool ok = false;
    QByteArray out;
    QString err;
};

Output run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
           int timeoutMs = 10000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Output r;
    if (!p.waitForStarted(5000) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.err = program + QStringLiteral(" did not run to its end in time");
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

// The desktop file's id, as Wayland's app id and the desktops' window lists take it.
QString desktopId() {
    return QFileInfo(QStringLiteral(SEATRUSH_DESKTOP_FILE)).completeBaseName();
}

}  // namespace

// One headless sway with one output at a given scale, and a pointer on its seat.
class SwaySession {
  public:
    ~SwaySession() {
        pointer_.terminate();
        sway_.terminate();
    }

    // With xwayland, sway also runs an Xwayland server, as a desktop's Wayland session does, so
    // that an X display is there beside the compositor.
    bool start(int scale, bool xwayland = false) {
        scale_ = scale;
        if (!dir_.isValid()) {
            return fail(QStringLiteral("no temporary folder"));
        }
        // nobody must reach its runtime folder and configuration through the scratch folder.
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        const QString serverDir = dir_.filePath(QStringLiteral("server"));
        const QString clientDir = dir_.filePath(QStringLiteral("client"));
        for (const QString& d : {serverDir, clientDir}) {
            QDir().mkdir(d);
            ::chmod(QFile::encodeName(d).constData(), 0700);
        }
        const bool asRoot = ::geteuid() == 0;
        if (asRoot && ::chown(QFile::encodeName(serverDir).constData(), kNobody, kNobody) != 0) {
            return fail(QStringLiteral("cannot give the compositor's folder to nobody"));
        }
        // The scale is set before any client comes: Qt keeps the one it met first.
        const QString config = dir_.filePath(QStringLiteral("sway.config"));
        QFile c(config);
        if (!c.open(QIODevice::WriteOnly)) {
            return fail(QStringLiteral("cannot write the sway configuration"));
        }
        c.write(QStringLiteral("xwayland %1\n"
                               "output HEADLESS-1 resolution %2x%3 position 0 0 scale %4\n")
                    .arg(xwayland ? QStringLiteral("force") : QStringLiteral("disable"))
                    .arg(kOutputW)
                    .arg(kOutputH)
                    .arg(scale)
                    .toLatin1());
        c.close();
        ::chmod(QFile::encodeName(config).constData(), 0644);

        QProcessEnvironment serverEnv;
        serverEnv.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(qgetenv("PATH")));
        serverEnv.insert(QStringLiteral("HOME"), serverDir);
        serverEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), serverDir);
        serverEnv.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        serverEnv.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        serverEnv.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
        serverEnv.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        const QStringList swayArgs{QStringLiteral("sway"), QStringLiteral("-c"), config};
        // setpriv execs sway in its own place, so the process group is sway's; the parent-death
        // signal that the uid change clears is set again.
        const bool started = asRoot
                                 ? sway_.start(QStringLiteral("setpriv"),
                                               QStringList{QStringLiteral("--reuid=65534"),
                                                           QStringLiteral("--regid=65534"),
                                                           QStringLiteral("--clear-groups"),
                                                           QStringLiteral("--pdeathsig=keep")} +
                                                   swayArgs,
                                               serverEnv, dir_.filePath(QStringLiteral("sway.log")))
                                 : sway_.start(swayArgs.first(), swayArgs.mid(1), serverEnv,
                                               dir_.filePath(QStringLiteral("sway.log")));
        if (!started) {
            return fail(QStringLiteral("sway did not start"));
        }

        QDeadlineTimer deadline(15000);
        QString ipc;
        while (!deadline.hasExpired() && sway_.running()) {
            const QStringList sockets = QDir(serverDir).entryList(
                {QStringLiteral("sway-ipc.*.sock")}, QDir::System | QDir::Files);
            if (!sockets.isEmpty() && QFileInfo::exists(serverDir + QStringLiteral("/wayland-1"))) {
                ipc = serverDir + QLatin1Char('/') + sockets.first();
                break;
            }
            settle(50);
        }
        if (ipc.isEmpty()) {
            return fail(QStringLiteral("sway did not open its sockets in 15 s"));
        }
        env_.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(qgetenv("PATH")));
        env_.insert(QStringLiteral("HOME"), clientDir);
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), clientDir);
        env_.insert(QStringLiteral("WAYLAND_DISPLAY"), serverDir + QStringLiteral("/wayland-1"));
        env_.insert(QStringLiteral("SWAYSOCK"), ipc);
        while (!deadline.hasExpired() &&
               !swaymsg({QStringLiteral("-t"), QStringLiteral("get_outputs")})) {
            settle(50);
        }
        const std::optional<QJsonDocument> outputs =
            swaymsg({QStringLiteral("-t"), QStringLiteral("get_outputs")});
        if (!outputs || outputs->array().size() != 1) {
            return fail(QStringLiteral("sway shows no output"));
        }
        const QJsonObject output = outputs->array().first().toObject();
        const QJsonObject rect = output.value(QStringLiteral("rect")).toObject();
        layout_ = QSize(rect.value(QStringLiteral("width")).toInt(),
                        rect.value(QStringLiteral("height")).toInt());
        if (layout_ != QSize(kOutputW / scale, kOutputH / scale) ||
            output.value(QStringLiteral("scale")).toDouble() != scale) {
            return fail(QStringLiteral("sway's output is not %1x%2 at scale %3")
                            .arg(kOutputW)
                            .arg(kOutputH)
                            .arg(scale));
        }

        if (xwayland && !findXwayland(serverDir, deadline)) {
            return false;
        }

        if (!pointer_.start(QStringLiteral(SEATRUSH_VIRTUAL_POINTER),
                            {QString::number(layout_.width()), QString::number(layout_.height())},
                            env_)) {
            return fail(QStringLiteral("the virtual pointer did not start"));
        }
        if (!answered() || !park()) {
            return fail(QStringLiteral("the virtual pointer did not come up: ") +
                        QString::fromLocal8Bit(pointer_.process()->readAllStandardError()));
        }
        return true;
    }

    QString error() const { return error_; }
    // The Xwayland server's display (":N"), when started with one.
    QString xDisplay() const { return xDisplay_; }
    QString swayLog() const {
        QFile f(dir_.filePath(QStringLiteral("sway.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    // For clients: this compositor, their own runtime folder, no X display, no session bus.
    QProcessEnvironment environment() const { return env_; }
    int scale() const { return scale_; }
    QString dir() const { return dir_.path(); }

    std::optional<QJsonDocument> swaymsg(const QStringList& args) const {
        const Output r =
            run(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-r")} + args, env_, 5000);
        if (!r.ok) {
            return std::nullopt;
        }
        return QJsonDocument::fromJson(r.out);
    }

    // The pointer, in the layout's logical pixels.
    bool pointer(const QString& command) {
        pointer_.process()->write(command.toLatin1() + '\n');
        return answered();
    }
    bool moveTo(QPoint p) { return pointer(QStringLiteral("move %1 %2").arg(p.x()).arg(p.y())); }
    // Each ends with the pointer parked in the output's far corner, off the window, where it
    // shows no hover look and its own picture stays out of the screenshots.
    bool park() { return moveTo(QPoint(layout_.width() - 1, layout_.height() - 1)); }
    bool click(QPoint p) {
        bool ok = moveTo(p) && pointer(QStringLiteral("press"));
        settle(50);
        ok = pointer(QStringLiteral("release")) && ok;
        settle(50);
        return park() && ok;
    }
    // Press at from, move by delta in steps, release there.
    bool drag(QPoint from, QPoint delta, const QString& button = QStringLiteral("left")) {
        constexpr int kSteps = 10;
        bool ok = moveTo(from) && pointer(QStringLiteral("press ") + button);
        for (int i = 1; i <= kSteps && ok; ++i) {
            settle(20);
            ok = moveTo(from + delta * i / kSteps);
        }
        settle(100);
        ok = pointer(QStringLiteral("release ") + button) && ok;
        settle(50);
        return park() && ok;
    }

    // The whole output in device pixels.
    QImage screenshot() const {
        const QString file = dir_.filePath(QStringLiteral("screen.png"));
        QFile::remove(file);
        if (!run(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("png"), file}, env_)
                 .ok) {
            return {};
        }
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

  private:
    bool fail(const QString& why) {
        error_ = why;
        return false;
    }
    // sway tells the programs it starts its Xwayland display: one of them writes it down; the
    // display must then answer an X client.
    bool findXwayland(const QString& serverDir, const QDeadlineTimer& deadline) {
        const QString file = serverDir + QStringLiteral("/x-display");
        if (!swaymsg({QStringLiteral("exec"), QStringLiteral("printenv DISPLAY > ") + file})) {
            return fail(QStringLiteral("sway did not run a program for its display"));
        }
        while (!deadline.hasExpired()) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                xDisplay_ = QString::fromLocal8Bit(f.readAll()).trimmed();
                if (!xDisplay_.isEmpty()) {
                    break;
                }
            }
            settle(50);
        }
        if (!xDisplay_.startsWith(QLatin1Char(':'))) {
            return fail(QStringLiteral("sway names no Xwayland display"));
        }
        // Xwayland lets in its own user's clients only: a root test's clients are let in by a
        // program of sway's, as a desktop lets in its user.
        if (::geteuid() == 0 &&
            !swaymsg({QStringLiteral("exec"), QStringLiteral("xhost +si:localuser:root")})) {
            return fail(QStringLiteral("sway did not run xhost"));
        }
        QProcessEnvironment x = env_;
        x.insert(QStringLiteral("DISPLAY"), xDisplay_);
        Output answer;
        while (!(answer = run(QStringLiteral("xprop"), {QStringLiteral("-root")}, x, 3000)).ok) {
            if (deadline.hasExpired()) {
                return fail(QStringLiteral("Xwayland on %1 does not answer: %2")
                                .arg(xDisplay_, answer.err));
            }
            settle(100);
        }
        return true;
    }
    bool answered() {
        QProcess* p = pointer_.process();
        QDeadlineTimer deadline(5000);
        while (!p->canReadLine() && !deadline.hasExpired() && pointer_.running()) {
            p->waitForReadyRead(100);
        }
        return p->canReadLine() && p->readLine().trimmed() == "ok";
    }

    QTemporaryDir dir_;
    ChildProcess sway_;
    ChildProcess pointer_;
    QProcessEnvironment env_;
    QString xDisplay_;
    QSize layout_;
    int scale_ = 1;
    QString error_;
};

// What sway knows of one client's window.
struct Toplevel {
    QRect rect;  // in the layout's logical pixels
    QString appId;
    QString title;
    QString shell;
    bool visible = false;
    bool fullscreen = false;
};

class TestWayland : public QObject {
    Q_OBJECT

    QImage background_ = loadAsset(QStringLiteral("background.bmp"));
    QImage startPassive_ = loadAsset(QStringLiteral("start_passive.bmp"));
    QImage stopPassive_ = loadAsset(QStringLiteral("stop_passive.bmp"));
    QImage closePassive_ = loadAsset(QStringLiteral("close_passive.bmp"));
    QImage helpPassive_ = loadAsset(QStringLiteral("help_passive.bmp"));
    QImage instructions_ = loadAsset(QStringLiteral("instructions.bmp"));

    // The window as the skin has it, in window coordinates: background, the buttons without
    // their key colour, and the instructions picture when shown. The credit line is not drawn.
    QImage composed(const QImage& banner, bool instructions) const {
        QImage w = background_.copy(0, 0, 550, 307);
        drawKeyed(w, banner, kButtonRect.topLeft(), kButtonRect);
        drawKeyed(w, closePassive_, kCloseRect.topLeft(), kCloseRect);
        drawKeyed(w, helpPassive_, kHelpRect.topLeft(), kHelpRect);
        if (instructions) {
            for (int y = 0; y < instructions_.height(); ++y) {
                for (int x = 0; x < instructions_.width(); ++x) {
                    w.setPixel(kImage1Rect.topLeft() + QPoint(x, y), instructions_.pixel(x, y));
                }
            }
        }
        return w;
    }

    // Finds the window of the process pid in sway's tree.
    static std::optional<Toplevel> findWindow(const QJsonObject& node, qint64 pid) {
        if (node.value(QStringLiteral("pid")).toInteger() == pid) {
            const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
            Toplevel t;
            t.rect =
                QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                      r.value(QStringLiteral("width")).toInt(),
                      r.value(QStringLiteral("height")).toInt());
            t.appId = node.value(QStringLiteral("app_id")).toString();
            t.title = node.value(QStringLiteral("name")).toString();
            t.shell = node.value(QStringLiteral("shell")).toString();
            t.visible = node.value(QStringLiteral("visible")).toBool();
            t.fullscreen = node.value(QStringLiteral("fullscreen_mode")).toInt() != 0;
            return t;
        }
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
                if (std::optional<Toplevel> t = findWindow(child.toObject(), pid)) {
                    return t;
                }
            }
        }
        return std::nullopt;
    }

    static std::optional<Toplevel> window(const SwaySession& sway, qint64 pid) {
        const std::optional<QJsonDocument> tree =
            sway.swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")});
        return tree ? findWindow(tree->object(), pid) : std::nullopt;
    }

    // The window's device pixels from a screenshot of the output.
    static QImage windowPixels(const QImage& screen, const QRect& logical, int scale) {
        return screen.copy(QRect(logical.topLeft() * scale, logical.size() * scale));
    }

    static void saveShot(const QImage& image, const QString& name) {
        QDir().mkpath(QStringLiteral(SEATRUSH_SHOTS_DIR));
        image.save(QStringLiteral(SEATRUSH_SHOTS_DIR "/") + name);
    }

    // The credit line's text is drawn by the system's fonts, not the skin.
    static bool outsideLabel(QPoint p) { return !kLabelRect.adjusted(-3, -3, 3, 3).contains(p); }

    // Waits up to 5 s until the window, wherever it is now, shows expected within area (where
    // want says, and off the credit line); keeps the last screenshot as name.png.
    static bool shows(const SwaySession& sway, qint64 pid, const QImage& expected,
                      const QRect& area, const QString& name,
                      const std::function<bool(QPoint)>& want = {}) {
        Match m;
        QImage s;
        waitUntil(
            [&] {
                const std::optional<Toplevel> now = window(sway, pid);
                s = windowPixels(sway.screenshot(), now ? now->rect : QRect(), sway.scale());
                m = compare(s, sway.scale(), expected, area,
                            [&](QPoint p) { return outsideLabel(p) && (!want || want(p)); });
                return m.share() >= 0.99;
            },
            5000);
        saveShot(s, name + QStringLiteral(".png"));
        qInfo().noquote() << name << m.text();
        return m.counted > 100 && m.share() >= 0.99;
    }

  private slots:
    void onSway_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("scale1") << 1;
        QTest::newRow("scale2") << 2;
    }

    void onSway() {
        QFETCH(int, scale);
        for (const char* tool : {"sway", "swaymsg", "grim"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps test)")
                                     .arg(QLatin1String(tool))));
            }
        }
        QVERIFY(!background_.isNull() && !startPassive_.isNull() && !instructions_.isNull());

        SwaySession sway;
        QVERIFY2(sway.start(scale),
                 qPrintable(sway.error() + QStringLiteral("\n") + sway.swayLog()));
        const QString tag = QStringLiteral("scale%1-").arg(scale);

        // No setting (the environment holds only the compositor's address and a runtime
        // folder): the program finds the Wayland display by itself.
        const QProcessEnvironment env = sway.environment();
        ChildProcess game;
        const QString gameLog = sway.dir() + QStringLiteral("/game.log");
        QVERIFY(game.start(QStringLiteral(SEATRUSH_GAME_PROGRAM), {}, env, gameLog));
        const qint64 pid = game.pid();
        // Whatever fails below, the program's and the compositor's words are in the log.
        struct Diagnose {
            const SwaySession& sway;
            QString gameLog;
            ~Diagnose() {
                if (!QTest::currentTestFailed()) {
                    return;
                }
                QFile f(gameLog);
                if (f.open(QIODevice::ReadOnly)) {
                    qWarning().noquote() << "game output:\n" << f.readAll();
                }
                qWarning().noquote() << "sway log:\n" << sway.swayLog().right(4000);
            }
        } diagnose{sway, gameLog};

        // It maps, natively, under the desktop file's id (the taskbar's name and icon) and the
        // program's title, at its own size: nothing of the compositor's is around it.
        std::optional<Toplevel> w;
        QVERIFY2(waitUntil(
                     [&] {
                         w = window(sway, pid);
                         return !game.running() || (w && w->visible);
                     },
                     20000) &&
                     w,
                 "the program's window did not map in 20 s");
        qInfo().noquote() << "window" << w->rect << "app_id" << w->appId << "shell" << w->shell;
        QCOMPARE(w->shell, QStringLiteral("xdg_shell"));
        QCOMPARE(w->appId, desktopId());
        QCOMPARE(w->title, QStringLiteral("Seatrush"));
        QCOMPARE(w->rect.size(), QSize(550, 307));

        // It looks as the skin: every flat place of the composed window, the key-coloured parts
        // of the buttons showing what lies beneath; and the output right around the window is
        // the desktop's, not a frame or a shadow.
        const QImage idle = composed(startPassive_, true);
        const QRect all(0, 0, 550, 307);
        QImage screen;
        Match whole;
        waitUntil(
            [&] {
                screen = sway.screenshot();
                whole =
                    compare(windowPixels(screen, w->rect, scale), scale, idle, all, outsideLabel);
                return whole.share() >= 0.99;
            },
            10000);
        saveShot(screen, tag + QStringLiteral("screen.png"));
        const QImage shot = windowPixels(screen, w->rect, scale);
        saveShot(shot, tag + QStringLiteral("window.png"));
        QCOMPARE(shot.size(), QSize(550, 307) * scale);
        qInfo().noquote() << "the window as the skin:" << whole.text();
        QVERIFY2(whole.share() >= 0.99, qPrintable(whole.text()));
        QVERIFY(whole.counted > 5000);
        // Drawn at the output's scale, not stretched by the compositor: the credit line's text
        // has edges finer than a logical pixel (a stretched 1x buffer has none, or few, soft).
        if (scale > 1) {
            const int sharp = sharpBlocks(shot, kLabelRect, scale);
            qInfo().noquote() << "logical pixels of the credit line with sharp detail:" << sharp;
            QVERIFY2(sharp >= 200, qPrintable(QString::number(sharp)));
        }
        // The window is its whole rectangle: its corners are the skin's, not the desktop's.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(549, 0), QPoint(0, 306), QPoint(549, 306)}) {
            const QPoint d = corner * scale + QPoint(scale / 2, scale / 2);
            QVERIFY2(near(shot.pixel(d), idle.pixel(corner), 24),
                     qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
        }
        const QRgb desktop = screen.pixel(2, 2);
        QVERIFY(!w->rect.adjusted(-3, -3, 3, 3).contains(QPoint(2, 2) / scale));
        int frame = 0;
        const QRect device(w->rect.topLeft() * scale, w->rect.size() * scale);
        for (int x = device.left(); x <= device.right(); ++x) {
            frame += screen.pixel(x, device.top() - 1) != desktop;
            frame += screen.pixel(x, device.bottom() + 1) != desktop;
        }
        for (int y = device.top(); y <= device.bottom(); ++y) {
            frame += screen.pixel(device.left() - 1, y) != desktop;
            frame += screen.pixel(device.right() + 1, y) != desktop;
        }
        QCOMPARE(frame, 0);

        // Help hides the instructions and shows them again. Clicks come apart, so that none is
        // the second of a double-click.
        const QImage noInstructions = composed(startPassive_, false);
        QVERIFY(sway.click(w->rect.topLeft() + kHelpSpot));
        QVERIFY(shows(sway, pid, noInstructions, kImage1Rect, tag + QStringLiteral("help-hides")));
        settle(600);
        QVERIFY(sway.click(w->rect.topLeft() + kHelpSpot));
        QVERIFY(shows(sway, pid, idle, kImage1Rect, tag + QStringLiteral("help-shows")));

        // Start shows Stop in its place, read where the two pictures differ; Stop, Start again.
        const QImage running = composed(stopPassive_, true);
        const auto stopDiffers = [&](QPoint p) { return running.pixel(p) != idle.pixel(p); };
        QVERIFY(compare(shot, scale, running, kButtonRect, stopDiffers).share() < 0.2);
        settle(600);
        QVERIFY(sway.click(w->rect.topLeft() + kStartSpot));
        QVERIFY(
            shows(sway, pid, running, kButtonRect, tag + QStringLiteral("started"), stopDiffers));
        settle(600);
        QVERIFY(sway.click(w->rect.topLeft() + kStartSpot));
        QVERIFY(shows(sway, pid, idle, kButtonRect, tag + QStringLiteral("stopped")));

        // A drag of the background moves the window by the drag, with the left button as with
        // the middle one (the right one opens the window's menu); the window looks the same at
        // its new place. A drag that starts on a
        // control (the instructions picture) moves nothing.
        QRect at = w->rect;
        for (const auto& [button, delta] : {std::pair{QStringLiteral("left"), QPoint(-150, 80)},
                                            std::pair{QStringLiteral("middle"), QPoint(60, -40)}}) {
            settle(600);
            QVERIFY(sway.drag(at.topLeft() + kBackgroundSpot, delta, button));
            std::optional<Toplevel> now;
            waitUntil(
                [&] {
                    now = window(sway, pid);
                    return !now || now->rect != at;
                },
                5000, 50);
            QVERIFY(now);
            qInfo().noquote() << "dragged with the" << button << "button by" << delta << "from"
                              << at << "to" << now->rect;
            // The compositor takes the pointer's absolute places as fractions of the layout
            // and rounds the window's place: a pixel either way is that, not a lag.
            const QPoint by = now->rect.topLeft() - at.topLeft();
            QVERIFY2(qAbs(by.x() - delta.x()) <= 1 && qAbs(by.y() - delta.y()) <= 1,
                     qPrintable(QStringLiteral("moved by %1,%2").arg(by.x()).arg(by.y())));
            QCOMPARE(now->rect.size(), at.size());
            at = now->rect;
        }
        QVERIFY(shows(sway, pid, idle, all, tag + QStringLiteral("moved")));
        settle(600);
        QVERIFY(sway.drag(at.topLeft() + kOnInstructions, QPoint(90, 60)));
        settle(300);
        const std::optional<Toplevel> still = window(sway, pid);
        QVERIFY(still);
        QCOMPARE(still->rect, at);

        // The cross ends it with 0, and its window goes.
        settle(600);
        QVERIFY(sway.click(at.topLeft() + kCloseSpot));
        QProcess* p = game.process();
        QVERIFY2(p->waitForFinished(5000), "the program did not end in 5 s after the cross");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QVERIFY(!window(sway, pid));
    }

    // The environment a GNOME or a KDE Plasma session on Wayland gives the programs it starts:
    // the session's type and desktop, the compositor's socket in the user's runtime folder, and
    // an Xwayland display too. Nothing names Qt's platform: the program must pick Wayland
    // itself, and there its keys, the room view's full screen and Escape must work.
    void asDesktopSession_data() {
        QTest::addColumn<QStringList>("session");
        QTest::newRow("gnome") << QStringList{
            QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"),
            QStringLiteral("XDG_SESSION_DESKTOP=gnome"), QStringLiteral("DESKTOP_SESSION=gnome"),
            QStringLiteral("GDMSESSION=gnome"), QStringLiteral("XDG_SESSION_CLASS=user")};
        QTest::newRow("kde") << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"),
                                            QStringLiteral("XDG_SESSION_DESKTOP=KDE"),
                                            QStringLiteral("DESKTOP_SESSION=plasmawayland"),
                                            QStringLiteral("KDE_FULL_SESSION=true"),
                                            QStringLiteral("KDE_SESSION_VERSION=5"),
                                            QStringLiteral("XDG_SESSION_CLASS=user")};
    }

    void asDesktopSession() {
        QFETCH(QStringList, session);
        for (const char* tool :
             {"sway", "swaymsg", "grim", "wtype", "Xwayland", "xprop", "xhost"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps test)")
                                     .arg(QLatin1String(tool))));
            }
        }
        SwaySession sway;
        QVERIFY2(sway.start(1, true),
                 qPrintable(sway.error() + QStringLiteral("\n") + sway.swayLog()));
        const QString tag = QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char('-');

        QProcessEnvironment env = sway.environment();
        // A session's socket is found in the user's runtime folder by its name alone.
        const QString socket = env.value(QStringLiteral("WAYLAND_DISPLAY"));
        const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        QVERIFY(QFile::link(socket, runtime + QStringLiteral("/wayland-0")));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("DISPLAY"), sway.xDisplay());
        for (const QString& variable : session) {
            const qsizetype eq = variable.indexOf(QLatin1Char('='));
            env.insert(variable.left(eq), variable.mid(eq + 1));
        }
        QVERIFY(!env.contains(QStringLiteral("QT_QPA_PLATFORM")));

        ChildProcess game;
        const QString gameLog = sway.dir() + QStringLiteral("/game.log");
        QVERIFY(game.start(QStringLiteral(SEATRUSH_GAME_PROGRAM), {}, env, gameLog));
        const qint64 pid = game.pid();
        struct Diagnose {
            const SwaySession& sway;
            QString gameLog;
            ~Diagnose() {
                if (!QTest::currentTestFailed()) {
                    return;
                }
                QFile f(gameLog);
                if (f.open(QIODevice::ReadOnly)) {
                    qWarning().noquote() << "game output:\n" << f.readAll();
                }
                qWarning().noquote() << "sway log:\n" << sway.swayLog().right(4000);
            }
        } diagnose{sway, gameLog};

        // It maps as a native Wayland client, not through Xwayland.
        std::optional<Toplevel> w;
        QVERIFY2(waitUntil(
                     [&] {
                         w = window(sway, pid);
                         return !game.running() || (w && w->visible);
                     },
                     20000) &&
                     w,
                 "the program's window did not map in 20 s");
        qInfo().noquote() << "with DISPLAY" << sway.xDisplay() << "the window is" << w->rect
                          << "shell" << w->shell;
        QCOMPARE(w->shell, QStringLiteral("xdg_shell"));
        QCOMPARE(w->appId, desktopId());
        QCOMPARE(w->rect.size(), QSize(550, 307));
        const QImage idle = composed(startPassive_, true);
        const QImage running = composed(stopPassive_, true);
        const auto stopDiffers = [&](QPoint p) { return running.pixel(p) != idle.pixel(p); };
        QVERIFY(shows(sway, pid, idle, QRect(0, 0, 550, 307), tag + QStringLiteral("idle")));

        // The keys reach it: Page Down starts the game.
        const auto key = [&](const char* name) {
            return run(QStringLiteral("wtype"),
                       {QStringLiteral("-s"), QStringLiteral("200"), QStringLiteral("-k"),
                        QLatin1String(name)},
                       env)
                .ok;
        };
        QVERIFY(key("Next"));
        QVERIFY2(
            shows(sway, pid, running, kButtonRect, tag + QStringLiteral("started"), stopDiffers),
            "Page Down did not start the game");

        // F11: the room view over the whole output.
        const QRect output(QPoint(0, 0), QSize(kOutputW, kOutputH));
        QVERIFY(key("F11"));
        QVERIFY2(
            waitUntil(
                [&] {
                    w = window(sway, pid);
                    return w && w->fullscreen && w->rect == output;
                },
                5000),
            qPrintable(QStringLiteral("after F11 the window is %1,%2 %3x%4%5")
                           .arg(w ? w->rect.x() : -1)
                           .arg(w ? w->rect.y() : -1)
                           .arg(w ? w->rect.width() : -1)
                           .arg(w ? w->rect.height() : -1)
                           .arg(w && w->fullscreen ? QStringLiteral(", full screen") : QString())));
        // Drawn over all of it: the skin's green everywhere but its loudspeaker and its text,
        // where the desktop's grey showed before.
        QImage screen;
        int green = 0;
        waitUntil(
            [&] {
                screen = sway.screenshot();
                green = 0;
                for (int y = 0; y < screen.height(); y += 8) {
                    for (int x = 0; x < screen.width(); x += 8) {
                        const QRgb c = screen.pixel(x, y);
                        green += qGreen(c) > qRed(c) + 30 && qGreen(c) > qBlue(c) + 30;
                    }
                }
                return green * 3 > (screen.width() / 8) * (screen.height() / 8);
            },
            5000);
        saveShot(screen, tag + QStringLiteral("room-view.png"));
        qInfo().noquote() << "room view: green at" << green << "of"
                          << (screen.width() / 8) * (screen.height() / 8) << "places";
        QVERIFY2(green * 3 > (screen.width() / 8) * (screen.height() / 8),
                 "the room view does not fill the output");

        // Escape: the small window again, as it was, the game still on.
        QVERIFY(key("Escape"));
        QVERIFY2(waitUntil(
                     [&] {
                         w = window(sway, pid);
                         return w && !w->fullscreen && w->rect.size() == QSize(550, 307);
                     },
                     5000),
                 "Escape did not bring the small window back");
        QVERIFY(shows(sway, pid, running, QRect(0, 0, 550, 307), tag + QStringLiteral("back")));

        // Space stops the game; the cross ends the program with 0.
        QVERIFY(key("space"));
        QVERIFY2(shows(sway, pid, idle, kButtonRect, tag + QStringLiteral("stopped")),
                 "Space did not stop the game");
        QVERIFY(sway.click(w->rect.topLeft() + kCloseSpot));
        QProcess* p = game.process();
        QVERIFY2(p->waitForFinished(5000), "the program did not end in 5 s after the cross");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
