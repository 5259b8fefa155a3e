// The game under faults of its surroundings, each against a real Audacious on a private session
// bus made here: the player hung (SIGSTOP) or killed and restarted mid-game, the bus itself
// killed mid-game, no bus at all, and a second player switched on mid-game.
//
// The game is the real controller, remote and player on the driver's real loop with a
// 1000 ms timer (seatrush_fault_host, whose draws are fixed so that a stretch lasts 10 ticks),
// or the real seatrush-driver where the length of a stretch does not matter. While a fault is
// on, the test presses Start every quarter second (ignored during a game, but read and printed
// by the game) to see that inputs are still handled; every tick is checked against its
// predecessor. Nothing may appear on the game's standard error, and it must end with exit
// code 0 at the end of its input.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "mpris_player.h"
#include "player_fixture.h"

using namespace seatrush::testsupport;

namespace {

// The longest a delivered command may hold the game up, by the player's own bound.
const int kBoundMs = static_cast<int>(seatrush::player::mpris::Bounds{}.command.count());
// An input or a tick is handled within that bound plus one tick.
const int kAnswerMs = kBoundMs + 1000;
// Scheduling noise on a loaded two-core machine, on top of a tick's 1000 ms and the bound.
const int kTickSlackMs = 150;

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");

// A track this near its top has been rewound: after "stop" the player stands still there.
const qint64 kTopUs = 300'000;

// Until the player shows what "stop" leaves: halted as Paused with its track back at the top,
// so that the next start plays it from there. The rewind goes out after the Pause, so the
// status alone may show before it. False after timeoutMs.
bool waitForHaltedAtTop(const MprisView& player, int timeoutMs = 900) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qint64 at = player.positionUs();
        if (player.status() == kPaused && at >= 0 && at < kTopUs) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(10);
    }
}

struct Line {
    double stamp;  // the game's own time stamp, in seconds
    QString text;
};

// The game in a process group of its own, read line by line; gone with the test, also when a
// check fails half-way.
class Game {
  public:
    Game(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        proc_.setProcessEnvironment(env);
        proc_.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        proc_.start(program, args);
        clock_.start();
    }
    ~Game() {
        if (proc_.state() != QProcess::NotRunning) {
            ::kill(-static_cast<pid_t>(proc_.processId()), SIGKILL);
            proc_.waitForFinished(3000);
        }
    }

    bool started() { return proc_.waitForStarted(5000); }
    void write(const char* text) { proc_.write(text); }

    // While probing, Start is pressed every 250 ms and the time until the game prints it is
    // taken. Only during a game: there a start is ignored.
    void probe(bool on) { probing_ = on; }
    // Ends probing and waits until every press so far has been printed.
    bool drainProbes(int timeoutMs) {
        probing_ = false;
        return waitFor([this](const Line&) { return pendingProbes_.empty(); }, timeoutMs,
                       /*scan=*/false) >= 0 ||
               pendingProbes_.empty();
    }
    // One press now, outside the quarter-second rhythm.
    void press() {
        pendingProbes_.push_back(clock_.elapsed());
        proc_.write("start\n");
    }
    int probes() const { return probesAnswered_; }
    qint64 slowestProbeMs() const { return slowestProbe_; }

    // Reads until a line after the last one found satisfies `until` (or, with scan false, until
    // `until` holds at all), or timeoutMs passes; returns the line's index or -1.
    int waitFor(const std::function<bool(const Line&)>& until, int timeoutMs, bool scan = true) {
        QElapsedTimer wait;
        wait.start();
        for (;;) {
            if (!scan) {
                if (until(Line{})) {
                    return int(lines_.size());
                }
            } else {
                for (; seen_ < int(lines_.size()); ++seen_) {
                    if (until(lines_[std::size_t(seen_)])) {
                        return seen_++;
                    }
                }
            }
            const qint64 left = timeoutMs - wait.elapsed();
            if (left <= 0 || proc_.state() == QProcess::NotRunning) {
                return -1;
            }
            pump(int(std::min<qint64>(left, 50)));
        }
    }
    int waitForText(const QString& text, int timeoutMs) {
        return waitFor([&](const Line& l) { return l.text == text; }, timeoutMs);
    }
    // The next lines, in this order, each within kAnswerMs of the one before.
    bool expectNext(const QStringList& texts) {
        for (const QString& t : texts) {
            if (waitForText(t, kAnswerMs + kTickSlackMs) < 0) {
                missing_ = t;
                return false;
            }
        }
        return true;
    }
    // The pause: "countdown 9" down to "countdown 1", one a tick.
    bool expectCountdown() {
        for (int n = 9; n >= 1; --n) {
            if (!expectNext({QStringLiteral("tick"), QStringLiteral("countdown show"),
                             QStringLiteral("countdown %1").arg(n)})) {
                return false;
            }
        }
        return true;
    }
    QString missing() const { return missing_; }
    // The line that the last wait found.
    Line found() const { return seen_ > 0 ? lines_[std::size_t(seen_ - 1)] : Line{-1, {}}; }

    // Closes the input and waits for the game to end; true when it ended with exit code 0.
    bool finish(int timeoutMs = 5000) {
        proc_.closeWriteChannel();
        const bool ended = proc_.waitForFinished(timeoutMs);
        readLines();
        err_ += QString::fromLocal8Bit(proc_.readAllStandardError());
        return ended && proc_.exitStatus() == QProcess::NormalExit && proc_.exitCode() == 0;
    }
    QString err() {
        err_ += QString::fromLocal8Bit(proc_.readAllStandardError());
        return err_;
    }

    // The longest time between two ticks, by the game's own stamps.
    double longestTickGapMs() const {
        double last = -1, longest = 0;
        for (const Line& l : lines_) {
            if (l.text == QLatin1String("tick")) {
                if (last >= 0) {
                    longest = std::max(longest, (l.stamp - last) * 1000);
                }
                last = l.stamp;
            }
        }
        return longest;
    }
    QString all() const {
        QStringList out;
        for (const Line& l : lines_) {
            out << QStringLiteral("%1 %2").arg(l.stamp, 0, 'f', 3).arg(l.text);
        }
        return out.join('\n');
    }
    QString tail(int n = 40) const {
        const QStringList every = all().split('\n');
        return every.mid(std::max<qsizetype>(0, every.size() - n)).join('\n');
    }

  private:
    void pump(int ms) {
        if (probing_ && (lastProbe_ < 0 || clock_.elapsed() - lastProbe_ >= 250)) {
            lastProbe_ = clock_.elapsed();
            pendingProbes_.push_back(lastProbe_);
            proc_.write("start\n");
        }
        proc_.waitForReadyRead(ms);
        readLines();
    }
    void readLines() {
        static const QRegularExpression stamped(QStringLiteral(R"(^ *(\d+\.\d{3}) (.+)$)"));
        while (proc_.canReadLine()) {
            const QString l = QString::fromUtf8(proc_.readLine()).chopped(1);
            const auto m = stamped.match(l);
            const Line line = m.hasMatch() ? Line{m.captured(1).toDouble(), m.captured(2)}
                                           : Line{-1, QStringLiteral("UNSTAMPED ") + l};
            if (line.text == QLatin1String("start") && !pendingProbes_.empty()) {
                slowestProbe_ = std::max(slowestProbe_, clock_.elapsed() - pendingProbes_.front());
                pendingProbes_.pop_front();
                ++probesAnswered_;
            }
            lines_.push_back(line);
        }
    }

    QProcess proc_;
    QElapsedTimer clock_;
    std::vector<Line> lines_;
    int seen_ = 0;
    bool probing_ = false;
    qint64 lastProbe_ = -1;
    std::deque<qint64> pendingProbes_;
    qint64 slowestProbe_ = 0;
    int probesAnswered_ = 0;
    QString err_;
    QString missing_;
};

#define EXPECT_NEXT(game, ...)          \
    QVERIFY2(                           \
        (game).expectNext(__VA_ARGS__), \
        qPrintable(QStringLiteral("no \"%1\" in time:\n").arg((game).missing()) + (game).tail()))

#define EXPECT_COUNTDOWN(game)                                                                  \
    QVERIFY2(                                                                                   \
        (game).expectCountdown(),                                                               \
        qPrintable(QStringLiteral("the countdown stalled at \"%1\":\n").arg((game).missing()) + \
                   (game).tail()))

// The game's start and the nine ticks of music after it; the tenth will pause the music.
#define PLAY_FIRST_STRETCH(game)                                \
    do {                                                        \
        (game).write("start\n");                                \
        EXPECT_NEXT(game, {"start", "send stop", "send play"}); \
        for (int i = 1; i < 10; ++i) {                          \
            EXPECT_NEXT(game, {"tick", "repaint"});             \
        }                                                       \
    } while (false)

// The game's "stop" to a player whose track has played a while: it halts there, at the top.
#define EXPECT_STOP_HALTS(game, player, ...)                                                     \
    do {                                                                                         \
        const qint64 playedUs = (player).positionUs();                                           \
        QVERIFY2(                                                                                \
            playedUs >= kTopUs,                                                                  \
            qPrintable(QStringLiteral("played only to %1 us: no rewind to see").arg(playedUs))); \
        (game).write("stop\n");                                                                  \
        EXPECT_NEXT(game, __VA_ARGS__);                                                          \
        QVERIFY2(waitForHaltedAtTop(player),                                                     \
                 qPrintable(QStringLiteral("after stop: %1 at %2 us (played to %3 us)")          \
                                .arg((player).status())                                          \
                                .arg((player).positionUs())                                      \
                                .arg(playedUs)));                                                \
    } while (false)

// Whatever the fault did, the game ended cleanly and said nothing.
#define EXPECT_QUIET_END(game)                                                              \
    do {                                                                                    \
        QVERIFY2((game).finish(), qPrintable("no clean exit 0:\n" + (game).tail()));        \
        QVERIFY2((game).err().isEmpty(), qPrintable("the game reported: " + (game).err())); \
        QVERIFY2((game).longestTickGapMs() <= 1000 + kBoundMs + kTickSlackMs,               \
                 qPrintable(QStringLiteral("a tick came %1 ms after the one before")        \
                                .arg((game).longestTickGapMs())));                          \
    } while (false)

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void hungPlayer();
    void killedPlayer();
    void busGone();
    void busRestarted();
    void debugLog();
    void noSessionBus();
    void secondPlayer();

  private:
    QString host_;
    QString driver_;
};

void TestFaults::initTestCase() {
    host_ = QStringLiteral(SEATRUSH_FAULT_HOST);
    driver_ = QStringLiteral(SEATRUSH_DRIVER);
    QVERIFY(QFile::exists(host_));
    QVERIFY(QFile::exists(driver_));
    qInfo(
        "the player's bound: %d ms; inputs and ticks must be handled within %d "
        "ms",
        kBoundMs, kAnswerMs);
}

// SIGSTOP keeps the player's name on the bus while it answers nothing: every
// command to it waits out the player's bound. The game must not notice beyond
// that.
void TestFaults::hungPlayer() {
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    Audacious player(bus);
    QVERIFY2(player.start(), qPrintable(player.error()));
    Game game(host_, {}, bus.environment());
    QVERIFY(game.started());
    QVERIFY(game.waitForText("create", 5000) >= 0);

    game.write("start\n");
    EXPECT_NEXT(game, {"start", "send stop", "send play"});
    QVERIFY(player.waitForStatus(kPlaying));

    player.freeze();
    game.probe(true);
    for (int i = 1; i < 10; ++i) {
        EXPECT_NEXT(game, {"tick", "repaint"});
    }
    EXPECT_NEXT(game, {"tick", "send pause"});  // to a hung player: lost after the bound
    // A press that comes while the game waits on the hung player.
    const double sentAt = game.found().stamp;
    game.press();
    QVERIFY(game.waitForText("start", kAnswerMs) >= 0);
    const double heldMs = (game.found().stamp - sentAt) * 1000;
    for (int n = 9; n >= 5; --n) {
        EXPECT_NEXT(game, {"tick", "countdown show", QStringLiteral("countdown %1").arg(n)});
    }
    QVERIFY(game.drainProbes(kAnswerMs));
    const int answered = game.probes();
    const qint64 slowest = game.slowestProbeMs();

    // Back to life in the middle of the pause, with the game's "pause" still
    // waiting for it.
    player.thaw();
    for (int n = 4; n >= 1; --n) {
        EXPECT_NEXT(game, {"tick", "countdown show", QStringLiteral("countdown %1").arg(n)});
    }
    const QString beforeResume = player.status();
    EXPECT_NEXT(game, {"tick", "send pause"});
    // The next word reached it: the resuming "pause" leaves the music playing, as
    // the game wants after its pause, whatever the player did with the word it
    // missed.
    QVERIFY2(player.waitForStatus(kPlaying, 900),
             qPrintable(player.status() + " (before the resume: " + beforeResume + ")"));
    EXPECT_NEXT(game, {"tick", "countdown hide", "repaint"});

    EXPECT_STOP_HALTS(game, player, {"stop", "send stop", "countdown hide"});
    EXPECT_QUIET_END(game);

    qInfo(
        "while the player was hung: a press during the \"pause\" to it was "
        "handled %.0f ms "
        "after the word went out; %d presses answered, the slowest after %lld ms; "
        "longest "
        "tick gap %.0f ms; woken, it was %s before the resume",
        heldMs, answered, static_cast<long long>(slowest), game.longestTickGapMs(),
        qPrintable(beforeResume));
    QVERIFY2(heldMs <= kAnswerMs, qPrintable(QString::number(heldMs)));
    QVERIFY2(answered >= 20, qPrintable(QString::number(answered)));
    QVERIFY2(slowest <= kAnswerMs, qPrintable(QString::number(slowest)));
}

void TestFaults::killedPlayer() {
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    Audacious player(bus);
    QVERIFY2(player.start(), qPrintable(player.error()));
    Game game(host_, {}, bus.environment());
    QVERIFY(game.started());
    QVERIFY(game.waitForText("create", 5000) >= 0);

    game.write("start\n");
    EXPECT_NEXT(game, {"start", "send stop", "send play"});
    QVERIFY(player.waitForStatus(kPlaying));

    player.kill();
    game.probe(true);
    for (int i = 1; i < 10; ++i) {
        EXPECT_NEXT(game, {"tick", "repaint"});
    }
    EXPECT_NEXT(game, {"tick", "send pause"});  // lost: no player
    EXPECT_NEXT(game, {"tick", "countdown show", "countdown 9"});

    // Started again during the pause, and left as it comes up, stopped: only the
    // resuming "pause" can set it playing, so its music shows that the word
    // reached the new player.
    QVERIFY2(player.start(), qPrintable(player.error()));
    for (int n = 8; n >= 1; --n) {
        EXPECT_NEXT(game, {"tick", "countdown show", QStringLiteral("countdown %1").arg(n)});
    }
    QCOMPARE(player.status(), kStopped);
    EXPECT_NEXT(game, {"tick", "send pause"});
    QVERIFY2(player.waitForStatus(kPlaying, 900), qPrintable(player.status()));
    EXPECT_NEXT(game, {"tick", "countdown hide", "repaint"});
    QVERIFY(game.drainProbes(kAnswerMs));

    EXPECT_STOP_HALTS(game, player, {"stop", "send stop", "countdown hide"});
    EXPECT_QUIET_END(game);
    qInfo(
        "with the player gone and back: %d presses answered, the slowest after "
        "%lld ms",
        game.probes(), static_cast<long long>(game.slowestProbeMs()));
    QVERIFY(game.slowestProbeMs() <= kAnswerMs);
}

// The bus daemon dies under a running game: the game's connection breaks, and
// every later command must fail at once.
void TestFaults::busGone() {
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    Audacious player(bus);
    QVERIFY2(player.start(), qPrintable(player.error()));
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    ask.setArguments({QStringLiteral("org.freedesktop.DBus")});
    const QDBusMessage pid = bus.connection().call(ask, QDBus::Block, 2000);
    QVERIFY2(pid.type() == QDBusMessage::ReplyMessage, qPrintable(pid.errorMessage()));
    const auto daemonPid = static_cast<pid_t>(pid.arguments().value(0).toUInt());
    QVERIFY(daemonPid > 1);

    Game game(host_, {}, bus.environment());
    QVERIFY(game.started());
    QVERIFY(game.waitForText("create", 5000) >= 0);
    game.write("start\n");
    EXPECT_NEXT(game, {"start", "send stop", "send play"});
    QVERIFY(player.waitForStatus(kPlaying));

    EXPECT_NEXT(game, {"tick", "repaint"});
    QCOMPARE(::kill(daemonPid, SIGKILL), 0);
    game.probe(true);
    for (int i = 2; i < 10; ++i) {
        EXPECT_NEXT(game, {"tick", "repaint"});
    }
    EXPECT_NEXT(game, {"tick", "send pause"});
    EXPECT_COUNTDOWN(game);
    EXPECT_NEXT(game, {"tick", "send pause"});
    EXPECT_NEXT(game, {"tick", "countdown hide", "repaint"});
    QVERIFY(game.drainProbes(kAnswerMs));

    game.write("stop\n");
    EXPECT_NEXT(game, {"stop", "send stop", "countdown hide", "repaint"});
    // And a new game on no bus at all.
    game.write("start\n");
    EXPECT_NEXT(game, {"start", "send stop", "send play", "tick"});
    EXPECT_QUIET_END(game);
    qInfo("after the bus died: %d presses answered, the slowest after %lld ms", game.probes(),
          static_cast<long long>(game.slowestProbeMs()));
    QVERIFY(game.slowestProbeMs() <= kAnswerMs);
}

// The session bus restarts mid-game (its daemon killed, a fresh one at the same address, the
// player started again on it): the game goes on, and its next game plays the new player from
// the top of its track and leaves it halted there.
void TestFaults::busRestarted() {
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    Audacious player(bus);
    QVERIFY2(player.start(), qPrintable(player.error()));

    QProcessEnvironment env = bus.environment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.placeAddress());
    Game game(host_, {}, env);
    QVERIFY(game.started());
    QVERIFY(game.waitForText("create", 5000) >= 0);
    game.write("start\n");
    EXPECT_NEXT(game, {"start", "send stop", "send play"});
    QVERIFY(player.waitForStatus(kPlaying));

    EXPECT_NEXT(game, {"tick", "repaint"});
    game.probe(true);
    QVERIFY2(bus.restartDaemon(), qPrintable(bus.error()));
    player.kill();
    QVERIFY2(player.start(), qPrintable(player.error()));
    for (int i = 2; i < 10; ++i) {
        EXPECT_NEXT(game, {"tick", "repaint"});
    }
    EXPECT_NEXT(game, {"tick", "send pause"});
    EXPECT_COUNTDOWN(game);
    EXPECT_NEXT(game, {"tick", "send pause"});
    EXPECT_NEXT(game, {"tick", "countdown hide", "repaint"});
    QVERIFY(game.drainProbes(kAnswerMs));
    game.write("stop\n");
    EXPECT_NEXT(game, {"stop", "send stop", "countdown hide", "repaint"});

    // The next game, on the bus that came back.
    game.write("start\n");
    EXPECT_NEXT(game, {"start", "send stop", "send play"});
    QVERIFY2(player.waitForStatus(kPlaying), qPrintable(player.status()));
    const qint64 top = player.positionUs();
    QVERIFY2(top >= 0 && top < 1'500'000, qPrintable(QString::number(top)));
    EXPECT_NEXT(game, {"tick", "repaint"});
    EXPECT_NEXT(game, {"tick", "repaint"});
    EXPECT_STOP_HALTS(game, player, {"stop", "send stop", "countdown hide"});
    EXPECT_QUIET_END(game);
    QVERIFY(game.slowestProbeMs() <= kAnswerMs);
}

// The log a user can send, for one game against a real player: the player's appearing and
// leaving, the choice with what the player said, each command with its outcome and time, and
// nothing of the user's beyond the player's bus name.
void TestFaults::debugLog() {
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    Audacious player(bus);
    QVERIFY2(player.start(), qPrintable(player.error()));
    QProcessEnvironment env = bus.environment();
    env.insert(QStringLiteral("SEATRUSH_DEBUG"), QStringLiteral("1"));
    Game game(host_, {}, env);
    QVERIFY(game.started());
    QVERIFY(game.waitForText("create", 5000) >= 0);

    PLAY_FIRST_STRETCH(game);
    EXPECT_NEXT(game, {"tick", "send pause"});
    EXPECT_COUNTDOWN(game);
    EXPECT_NEXT(game, {"tick", "send pause"});
    EXPECT_NEXT(game, {"tick", "countdown hide", "repaint"});
    game.write("stop\n");
    EXPECT_NEXT(game, {"stop", "send stop", "countdown hide"});
    player.kill();
    const QString name = QString::fromLatin1(Audacious::kService);
    QVERIFY2(game.waitFor([&](const Line&) { return game.err().contains("player left: " + name); },
                          5000, /*scan=*/false) >= 0,
             qPrintable(game.err()));
    game.write("start\n");  // a game with no player at all
    EXPECT_NEXT(game, {"start", "send stop", "send play"});
    QVERIFY(game.finish());

    const QStringList lines = game.err().split('\n', Qt::SkipEmptyParts);
    const QString all = lines.join('\n');
    qInfo("the log:\n%s", qPrintable(all));
    const QRegularExpression stamped(QStringLiteral("^seatrush: \\d+\\.\\d{3} "));
    for (const QString& l : lines) {
        QVERIFY2(stamped.match(l).hasMatch(), qPrintable(l));
        QVERIFY2(!l.contains(bus.dir()) && !l.contains(QStringLiteral("tone")), qPrintable(l));
    }
    QVERIFY2(all.contains(QRegularExpression(
                 "player appeared: " + QRegularExpression::escape(name) + " \\(:\\d+\\.\\d+\\)")),
             qPrintable(all));
    QVERIFY2(all.contains(QRegularExpression("choice among " + QRegularExpression::escape(name) +
                                             " \\((Stopped|Paused|Playing)\\); chose " +
                                             QRegularExpression::escape(name) + ": ")),
             qPrintable(all));
    // The game's commands in order, each delivered, with its time.
    QStringList commands;
    const QRegularExpression command(
        QStringLiteral("^seatrush: \\S+ command (\\w+) to (.+?): (\\w[\\w ]*) in \\d+ ms$"));
    for (const QString& l : lines) {
        const QRegularExpressionMatch m = command.match(l);
        if (m.hasMatch()) {
            commands << m.captured(1) + ' ' + m.captured(2) + ' ' + m.captured(3);
        }
    }
    const QString done = ' ' + name + QStringLiteral(" done");
    QCOMPARE(commands, (QStringList{"stop" + done, "play" + done, "pause" + done, "pause" + done,
                                    "stop" + done, QStringLiteral("stop no player nowhere"),
                                    QStringLiteral("play no player nowhere")}));
}

// The real driver with no session bus and no display to autolaunch one through:
// start-up and a whole cycle, with a stretch of whatever length it draws.
void TestFaults::noSessionBus() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    Game game(driver_, {}, env);
    QVERIFY(game.started());
    QVERIFY2(game.waitForText("create", 5000) >= 0, qPrintable(game.err()));
    game.write("start\n");
    EXPECT_NEXT(game, {"start", "send stop", "send play"});
    // Up to 24 ticks of music, then the pause and the resume.
    QVERIFY2(game.waitForText("send pause", 26000) >= 0, qPrintable(game.tail()));
    EXPECT_COUNTDOWN(game);
    EXPECT_NEXT(game, {"tick", "send pause"});
    EXPECT_NEXT(game, {"tick", "countdown hide", "repaint"});
    game.write("stop\n");
    EXPECT_NEXT(game, {"stop", "send stop", "countdown hide", "repaint"});
    EXPECT_QUIET_END(game);
}

// The host starts a second player mid-game: the game stays with the one it started
// with, even when that one is paused and the new one plays (which a fresh choice
// would prefer).
void TestFaults::secondPlayer() {
    PrivateBus bus;
    QVERIFY2(bus.ok(), qPrintable(bus.error()));
    Audacious player(bus);
    QVERIFY2(player.start(), qPrintable(player.error()));
    // Its name sorts after Audacious's, so the start, with both stopped, goes to
    // Audacious.
    MprisPeer second(bus, {.name = QStringLiteral("second"), .status = kStopped});
    QVERIFY2(second.start(), qPrintable(second.error()));

    Game game(host_, {}, bus.environment());
    QVERIFY(game.started());
    QVERIFY(game.waitForText("create", 5000) >= 0);
    PLAY_FIRST_STRETCH(game);
    QVERIFY2(player.waitForStatus(kPlaying, 100),
             qPrintable(player.status() + " / second player got: " + second.calls().join(", ")));
    EXPECT_NEXT(game, {"tick", "send pause"});
    QVERIFY2(player.waitForStatus(kPaused, 900), qPrintable(player.status()));
    QVERIFY2(second.calls().isEmpty(), qPrintable(second.calls().join(", ")));

    EXPECT_NEXT(game, {"tick", "countdown show", "countdown 9"});
    QVERIFY(second.setStatus(kPlaying));  // the host's hand on the second player
    for (int n = 8; n >= 1; --n) {
        EXPECT_NEXT(game, {"tick", "countdown show", QStringLiteral("countdown %1").arg(n)});
    }
    EXPECT_NEXT(game, {"tick", "send pause"});
    QVERIFY2(player.waitForStatus(kPlaying, 900), qPrintable(player.status()));
    EXPECT_STOP_HALTS(game, player, {"stop", "send stop", "countdown hide"});

    QVERIFY2(second.calls().isEmpty(), qPrintable(second.calls().join(", ")));
    QCOMPARE(second.status(), kPlaying);
    EXPECT_QUIET_END(game);
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
