// The real program in a real X server, reaching a recording MPRIS player on a private bus, with
// xdotool as the user. With no window manager: the window opens at its place and follows a drag
// of its background; the close button ends the process with exit code 0 and sends nothing, also
// in the middle of a game. Under openbox: closing the window through the window manager (as a
// taskbar or a window list does, and with openbox's Alt+F4) ends the process with exit code 0 and
// sends nothing either.

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "player_fixture.h"

using namespace seatrush::testsupport;

class TestProgram : public QObject {
    Q_OBJECT

    PrivateBus bus_;
    ChildProcess xvfb_;
    QString display_;
    // The display with a window manager, started by the test that needs it.
    ChildProcess managedXvfb_;
    ChildProcess openbox_;
    QString managedDisplay_;

    QProcessEnvironment env(const QString& display) const {
        QProcessEnvironment e = bus_.environment();
        e.insert(QStringLiteral("DISPLAY"), display);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return e;
    }
    QProcessEnvironment env() const { return env(display_); }

    // An X server on a display number of its own choosing; the display's name, or empty.
    static QString startXvfb(ChildProcess& xvfb, const QProcessEnvironment& base) {
        if (!xvfb.start(
                QStringLiteral("Xvfb"),
                {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
                base)) {
            return {};
        }
        QByteArray out;
        QDeadlineTimer deadline(10000);
        while (!out.contains('\n') && !deadline.hasExpired() && xvfb.running()) {
            xvfb.process()->waitForReadyRead(100);
            out += xvfb.process()->readAllStandardOutput();
        }
        return out.contains('\n') ? QLatin1Char(':') + QString::fromLatin1(out.trimmed())
                                  : QString();
    }

    // A small X client on the display, bounded in time; its standard output.
    QString x11(const QString& program, const QStringList& args, bool* ok = nullptr) const {
        return x11On(display_, program, args, ok);
    }
    QString x11On(const QString& display, const QString& program, const QStringList& args,
                  bool* ok = nullptr) const {
        QProcess p;
        p.setProcessEnvironment(env(display));
        p.start(program, args);
        const bool done = p.waitForFinished(5000);
        if (!done) {
            p.kill();
            p.waitForFinished(1000);
        }
        if (ok != nullptr) {
            *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // The program's window as X reports it, once it is mapped; empty until then. Qt keeps a
    // few unmapped windows of the same name beside it.
    QRect windowRect() const { return windowRectOn(display_); }
    QString windowId(const QString& display) const {
        bool ok = false;
        const QString ids = x11On(display, QStringLiteral("xdotool"),
                                  {"search", "--onlyvisible", "--name", "^Seatrush$"}, &ok);
        return ok ? ids.section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
    }
    QRect windowRectOn(const QString& display) const {
        const QString id = windowId(display);
        if (id.isEmpty()) {
            return {};
        }
        bool ok = false;
        const QString info = x11On(display, QStringLiteral("xwininfo"), {"-id", id}, &ok);
        if (!ok) {
            return {};
        }
        auto field = [&](const char* name) {
            const QRegularExpression re(QLatin1String(name) + QLatin1String(":\\s*(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height")};
    }

    // The user's drag with the left button, with pauses between the steps.
    bool dragFromTo(QPoint from, QPoint to) const {
        const QPoint mid = (from + to) / 2;
        bool ok = false;
        x11(QStringLiteral("xdotool"),
            {"mousemove",
             QString::number(from.x()),
             QString::number(from.y()),
             "sleep",
             "0.05",
             "mousedown",
             "1",
             "sleep",
             "0.05",
             "mousemove",
             QString::number(mid.x()),
             QString::number(mid.y()),
             "sleep",
             "0.05",
             "mousemove",
             QString::number(to.x()),
             QString::number(to.y()),
             "sleep",
             "0.05",
             "mouseup",
             "1"},
            &ok);
        return ok;
    }

    // The user's click at a screen position, with pauses between the steps.
    bool clickAt(QPoint p) const {
        bool ok = false;
        x11(QStringLiteral("xdotool"),
            {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.05",
             "mousedown", "1", "sleep", "0.05", "mouseup", "1"},
            &ok);
        return ok;
    }

    static QStringList transport(const QStringList& calls) {
        QStringList words;
        for (const QString& call : calls) {
            const QString member = call.section(QLatin1Char(' '), 0, 0);
            if (member != QLatin1String("Set")) {
                words.append(member);
            }
        }
        return words;
    }

    // The player's calls once the game's start has gone out (its last word is "play"), or
    // empty when no Play came within 10 s.
    static QStringList startedGame(const MprisPeer& player) {
        QDeadlineTimer deadline(10000);
        while (!transport(player.calls()).contains(QLatin1String("Play")) &&
               !deadline.hasExpired()) {
            QTest::qWait(50);
        }
        QTest::qWait(300);  // a confirming call would come now
        const QStringList calls = transport(player.calls());
        return calls.contains(QLatin1String("Play")) ? calls : QStringList();
    }

  private slots:
    void initTestCase() {
        QVERIFY2(bus_.ok(), qPrintable(bus_.error()));
        display_ = startXvfb(xvfb_, bus_.environment());
        QVERIFY2(!display_.isEmpty(), "Xvfb gave no display number");
    }

    void dragThenCloseDuringAGame() {
        MprisPeer player(bus_, {.name = QStringLiteral("recorder")});
        QVERIFY2(player.start(), qPrintable(player.error()));

        ChildProcess program;
        const QString log = bus_.dir() + QStringLiteral("/seatrush.log");
        QVERIFY(program.start(QStringLiteral(SEATRUSH_PROGRAM), {}, env(), log));

        QRect rect;
        QDeadlineTimer deadline(15000);
        while (rect.isNull() && !deadline.hasExpired() && program.running()) {
            QTest::qWait(100);
            rect = windowRect();
        }
        QCOMPARE(rect, QRect(620, 165, 550, 307));

        // No window manager: the program moves its window itself, following the drag.
        QVERIFY(dragFromTo(rect.topLeft() + QPoint(300, 20), rect.topLeft() + QPoint(380, 85)));
        QTRY_COMPARE_WITH_TIMEOUT(windowRect(), QRect(700, 230, 550, 307), 5000);
        rect = windowRect();

        QVERIFY(clickAt(rect.topLeft() + QPoint(127, 96)));  // Start
        const QStringList sent = startedGame(player);
        QVERIFY2(!sent.isEmpty(), "Start did not reach the player");

        QVERIFY(clickAt(rect.topLeft() + QPoint(524, 287)));  // close
        QProcess* p = program.process();
        QVERIFY2(p->state() == QProcess::NotRunning || p->waitForFinished(5000),
                 "the close button did not end the program");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(transport(player.calls()), sent);
        QVERIFY(windowRect().isNull());
    }

    // The window manager's close, asked for as a window list asks (_NET_CLOSE_WINDOW, through
    // wmctrl) and with openbox's own Alt+F4, in the middle of a game: the program ends by
    // itself with exit code 0, and the player hears nothing more.
    void closeThroughTheWindowManager_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("window list (wmctrl -c)") << QStringLiteral("wmctrl");
        QTest::newRow("Alt+F4") << QStringLiteral("alt+F4");
    }
    void closeThroughTheWindowManager() {
        QFETCH(QString, way);
        if (managedDisplay_.isEmpty()) {
            managedDisplay_ = startXvfb(managedXvfb_, bus_.environment());
            QVERIFY2(!managedDisplay_.isEmpty(), "Xvfb gave no display number");
            QProcessEnvironment wmEnv = env(managedDisplay_);
            wmEnv.insert(QStringLiteral("HOME"), bus_.dir());  // its cache and log stay here
            QVERIFY(openbox_.start(QStringLiteral("openbox"), {"--sm-disable"}, wmEnv,
                                   bus_.dir() + QStringLiteral("/openbox.log")));
            // Managing once it has set its check window on the root.
            QTRY_VERIFY_WITH_TIMEOUT(x11On(managedDisplay_, QStringLiteral("xprop"),
                                           {"-root", "_NET_SUPPORTING_WM_CHECK"})
                                         .contains(QLatin1String("window id")),
                                     15000);
        }
        const QString& display = managedDisplay_;

        MprisPeer player(bus_, {.name = QStringLiteral("recorder")});
        QVERIFY2(player.start(), qPrintable(player.error()));
        ChildProcess program;
        QVERIFY(program.start(QStringLiteral(SEATRUSH_PROGRAM), {}, env(display),
                              bus_.dir() + QStringLiteral("/seatrush-wm.log")));
        QRect rect;
        QDeadlineTimer deadline(15000);
        while (rect.isNull() && !deadline.hasExpired() && program.running()) {
            QTest::qWait(100);
            rect = windowRectOn(display);
        }
        QCOMPARE(rect, QRect(620, 165, 550, 307));

        bool ok = false;
        x11On(display, QStringLiteral("xdotool"),
              {"mousemove", QString::number(rect.x() + 127), QString::number(rect.y() + 96),
               "sleep", "0.05", "mousedown", "1", "sleep", "0.05", "mouseup", "1"},
              &ok);
        QVERIFY(ok);
        const QStringList sent = startedGame(player);
        QVERIFY2(!sent.isEmpty(), "Start did not reach the player");

        if (way == QLatin1String("wmctrl")) {
            x11On(display, QStringLiteral("wmctrl"), {"-c", "Seatrush"}, &ok);
        } else {
            // Openbox gives a newly mapped window the focus; the key goes to openbox.
            const QString id = windowId(display);
            x11On(display, QStringLiteral("xdotool"),
                  {"windowactivate", "--sync", id, "key", "--clearmodifiers", "alt+F4"}, &ok);
        }
        QVERIFY2(ok, qPrintable(way + QStringLiteral(" failed")));
        QProcess* p = program.process();
        QVERIFY2(p->state() == QProcess::NotRunning || p->waitForFinished(5000),
                 "the window manager's close did not end the program");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(transport(player.calls()), sent);
        QVERIFY(windowRectOn(display).isNull());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
