// The real program in a real X server (Xvfb, no window manager), reaching a recording MPRIS
// player on a private bus, with xdotool as the user: the window opens at its place and follows a
// drag of its background; the close button ends the process with exit code 0 and sends
// nothing, also in the middle of a game.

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

    QProcessEnvironment env() const {
        QProcessEnvironment e = bus_.environment();
        e.insert(QStringLiteral("DISPLAY"), display_);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return e;
    }

    // A small X client, bounded in time; its standard output.
    QString x11(const QString& program, const QStringList& args, bool* ok = nullptr) const {
        QProcess p;
        p.setProcessEnvironment(env());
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
    QRect windowRect() const {
        bool ok = false;
        const QString ids = x11(QStringLiteral("xdotool"),
                                {"search", "--onlyvisible", "--name", "^Seatrush$"}, &ok);
        const QString id = ids.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!ok || id.isEmpty()) {
            return {};
        }
        const QString info = x11(QStringLiteral("xwininfo"), {"-id", id}, &ok);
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

  private slots:
    void initTestCase() {
        QVERIFY2(bus_.ok(), qPrintable(bus_.error()));
        QVERIFY(xvfb_.start(
            QStringLiteral("Xvfb"),
            {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
            bus_.environment()));
        QByteArray out;
        QDeadlineTimer deadline(10000);
        while (!out.contains('\n') && !deadline.hasExpired() && xvfb_.running()) {
            xvfb_.process()->waitForReadyRead(100);
            out += xvfb_.process()->readAllStandardOutput();
        }
        QVERIFY2(out.contains('\n'), "Xvfb gave no display number");
        display_ = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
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
        QTRY_VERIFY_WITH_TIMEOUT(transport(player.calls()).contains(QLatin1String("Play")), 10000);
        QCOMPARE(transport(player.calls()), (QStringList{"Stop", "Play"}));

        QVERIFY(clickAt(rect.topLeft() + QPoint(524, 287)));  // close
        QProcess* p = program.process();
        QVERIFY2(p->state() == QProcess::NotRunning || p->waitForFinished(5000),
                 "the close button did not end the program");
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(transport(player.calls()), (QStringList{"Stop", "Play"}));
        QVERIFY(windowRect().isNull());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
