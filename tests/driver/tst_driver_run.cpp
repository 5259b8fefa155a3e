// The real seatrush-driver binary, scripted on its standard input, with no player there: with
// no session bus at all, on a private empty one, on a socket that accepts and never answers,
// and on a bus whose daemon is frozen. Checks that it comes up at once, the printed effect order
// of a start and a stop, the timer's rhythm, and a clean exit 0 at end of input and on signals.

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "player_fixture.h"

namespace {

struct Line {
    double t;  // the driver's own time stamp, in seconds
    QString text;
};

// Runs the driver in a process group of its own, so that it and anything it started (the
// private bus) go away together, also when a check fails half-way.
class DriverRun {
  public:
    // With an address, the driver runs on that session bus; "empty bus" makes one for it.
    DriverRun(const QString& mode, QTemporaryDir& runtime, const QString& address = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        if (!address.isEmpty()) {
            env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        }
        env.remove("DISPLAY");  // no autolaunched bus through X either
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        proc_.setProcessEnvironment(env);
        proc_.setChildProcessModifier([] { ::setpgid(0, 0); });
        clock_.start();
        if (mode == "empty bus") {
            proc_.start("dbus-run-session", {"--", SEATRUSH_DRIVER});
        } else {
            proc_.start(SEATRUSH_DRIVER, QStringList{});
        }
    }
    ~DriverRun() {
        if (proc_.processId() > 0 && proc_.state() != QProcess::NotRunning) {
            ::kill(-pid_t(proc_.processId()), SIGKILL);
            proc_.waitForFinished(3000);
        }
    }

    QProcess& proc() { return proc_; }
    qint64 sinceStart() const { return clock_.elapsed(); }
    bool started() { return proc_.waitForStarted(5000); }
    void write(const char* text) { proc_.write(text); }
    void signal(int sig) { ::kill(pid_t(proc_.processId()), sig); }

    // Reads until a line after the last one found satisfies `until`, or timeoutMs passes;
    // returns its index or -1.
    int waitFor(const std::function<bool(const Line&)>& until, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        for (int seen = cursor_;;) {
            for (; seen < int(lines_.size()); ++seen) {
                if (until(lines_[std::size_t(seen)])) {
                    cursor_ = seen + 1;
                    return seen;
                }
            }
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0 || proc_.state() == QProcess::NotRunning) {
                return -1;
            }
            proc_.waitForReadyRead(std::min(left, 200));
            readLines();
        }
    }
    int waitForText(const QString& text, int timeoutMs) {
        return waitFor([&](const Line& l) { return l.text == text; }, timeoutMs);
    }
    bool finished(int timeoutMs) {
        const bool done = proc_.waitForFinished(timeoutMs);
        readLines();
        return done;
    }

    const std::vector<Line>& lines() const { return lines_; }
    QStringList texts(int from, int to) const {
        QStringList out;
        for (int i = from; i < std::min(to, int(lines_.size())); ++i) {
            out << lines_[std::size_t(i)].text;
        }
        return out;
    }
    QString all() const { return texts(0, int(lines_.size())).join('\n'); }
    QString err() { return QString::fromLocal8Bit(proc_.readAllStandardError()); }

  private:
    void readLines() {
        static const QRegularExpression stamped(QStringLiteral(R"(^ *(\d+\.\d{3}) (.+)$)"));
        while (proc_.canReadLine()) {
            const QString l = QString::fromUtf8(proc_.readLine()).chopped(1);
            const auto m = stamped.match(l);
            lines_.push_back(m.hasMatch() ? Line{m.captured(1).toDouble(), m.captured(2)}
                                          : Line{-1, "UNSTAMPED " + l});
        }
    }

    QProcess proc_;
    QElapsedTimer clock_;
    std::vector<Line> lines_;
    int cursor_ = 0;
};

const QRegularExpression kDraw(QStringLiteral(R"(^draw (\d+)$)"));

bool isTick(const Line& l) {
    return l.text == "tick";
}

}  // namespace

class TestDriverRun : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void scriptedGame_data();
    void scriptedGame();
    void endsOnSignal_data();
    void endsOnSignal();

  private:
    QTemporaryDir runtime_;
};

void TestDriverRun::initTestCase() {
    QVERIFY(runtime_.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("dbus-run-session").isEmpty(),
             "dbus-run-session is missing (scripts/install-deps test installs it)");
}

void TestDriverRun::scriptedGame_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("no session bus") << "no bus";
    QTest::newRow("private empty bus") << "empty bus";
    QTest::newRow("a bus that accepts and never answers") << "silent bus";
    QTest::newRow("a frozen bus daemon") << "frozen bus";
}

void TestDriverRun::scriptedGame() {
    QFETCH(QString, mode);
    // A bus that hangs would hold a start-up that waited for it for as long as it hangs.
    seatrush::testsupport::SilentSocket silent;
    std::unique_ptr<seatrush::testsupport::PrivateBus> frozen;
    QString address;
    if (mode == "silent bus") {
        QVERIFY(silent.ok());
        address = silent.address();
    } else if (mode == "frozen bus") {
        frozen = std::make_unique<seatrush::testsupport::PrivateBus>();
        QVERIFY2(frozen->ok(), qPrintable(frozen->error()));
        frozen->freezeDaemon();
        address = frozen->address();
    }
    DriverRun run(mode, runtime_, address);
    QVERIFY(run.started());
    QVERIFY2(run.waitForText("create", 5000) == 0, qPrintable(run.all()));
    qInfo("\"create\" %lld ms after the driver was started",
          static_cast<long long>(run.sinceStart()));

    // The timer runs from creation: ticks come while idle, and do nothing.
    QVERIFY2(run.waitFor(isTick, 3000) >= 0, qPrintable(run.all()));
    QTest::qWait(500);  // about halfway to the next tick
    run.write("hello\nstart\n");

    const int start = run.waitForText("start", 3000);
    QVERIFY2(start >= 0, qPrintable(run.all()));
    int idleTick = start;
    while (idleTick > 0 && !isTick(run.lines()[std::size_t(idleTick)])) {
        --idleTick;
    }
    const int firstTick = run.waitFor(isTick, 3000);
    QVERIFY2(firstTick >= 0, qPrintable(run.all()));
    QStringList startFx = run.texts(start + 1, firstTick);
    // Only idle ticks may come between the press and the first tick of the game.
    QVERIFY2(startFx.size() == 7, qPrintable(startFx.join(", ")));
    const auto draw = kDraw.match(startFx[3]);
    QVERIFY2(draw.hasMatch() && draw.captured(1).toInt() <= 14, qPrintable(startFx[3]));
    startFx[3] = "draw";
    QCOMPARE(startFx, (QStringList{"timer on", "hide pressed start", "show stop", "draw", "repaint",
                                   "send stop", "send play"}));
    // "timer on" while it ran kept the rhythm: the game's first tick is one interval after the
    // last idle tick, not a whole interval after the press (which came about 0.5 s after it).
    const double gap = run.lines()[std::size_t(firstTick)].t - run.lines()[std::size_t(idleTick)].t;
    QVERIFY2(gap < 1.3, qPrintable(QString::number(gap)));
    QVERIFY(run.waitForText("repaint", 3000) == firstTick + 2);
    QCOMPARE(run.texts(firstTick + 1, firstTick + 3), (QStringList{"countdown hide", "repaint"}));

    run.waitFor(isTick, 3000);
    run.write("stop\n");
    const int stop = run.waitForText("stop", 3000);
    QVERIFY2(stop >= 0, qPrintable(run.all()));
    QVERIFY(run.waitForText("repaint", 3000) == stop + 6);
    QCOMPARE(run.texts(stop + 1, stop + 7),
             (QStringList{"timer off", "hide pressed stop", "show start", "send stop",
                          "countdown hide", "repaint"}));
    // The timer is off: nothing more comes until the next start.
    QCOMPARE(run.waitFor(isTick, 1600), -1);

    // A start after a stop starts the timer afresh: its first tick a whole interval later.
    run.write("start\n");
    const int restart = run.waitForText("start", 3000);
    QVERIFY(restart >= 0);
    const int restartTick = run.waitFor(isTick, 3000);
    QVERIFY2(restartTick >= 0, qPrintable(run.all()));
    const double fresh =
        run.lines()[std::size_t(restartTick)].t - run.lines()[std::size_t(restart)].t;
    QVERIFY2(fresh >= 0.95, qPrintable(QString::number(fresh)));

    // End of input ends the driver at once, cleanly.
    run.proc().closeWriteChannel();
    QVERIFY2(run.finished(5000), "the driver did not end at end of input");
    QCOMPARE(run.proc().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.proc().exitCode(), 0);
    QVERIFY(run.err().contains("ignored input line \"hello\""));
}

void TestDriverRun::endsOnSignal_data() {
    QTest::addColumn<int>("sig");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestDriverRun::endsOnSignal() {
    QFETCH(int, sig);
    DriverRun run("no bus", runtime_);
    QVERIFY(run.started());
    run.write("start\n");
    QVERIFY2(run.waitForText("send play", 5000) >= 0, qPrintable(run.all()));
    run.signal(sig);  // standard input stays open: only the signal can end it
    QVERIFY2(run.finished(5000), "the driver did not end on the signal");
    QCOMPARE(run.proc().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.proc().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestDriverRun)
#include "tst_driver_run.moc"
