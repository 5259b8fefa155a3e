// The game's words through the Linux player to a real Audacious on a private session bus: what
// the player itself reports afterwards, and how long a call may take when the player is missing
// or hung. "stop" halts: Audacious is left Paused at the top of its track (or Stopped, when it
// was), never sent MPRIS Stop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bounded.h"
#include "command_cases.h"
#include "mpris_player.h"
#include "player_fixture.h"
#include "remote.h"

using namespace seatrush;
using namespace seatrush::testsupport;

namespace {

const player::mpris::Bounds kBounds{};
const qint64 kCallMs = kBounds.call.count();
const qint64 kWordMs = kBounds.command.count();

QStringList g_messages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_messages.append(text);
}

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");

// Run in a child started without any session bus: every word, timed, with nothing to say.
int noBusChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto ours = player::makePlatformPlayer();
    PlayerRemote remote(*ours);
    QElapsedTimer t;
    t.start();
    for (const PlayerWord& w : kPlayerWords) {
        remote.controlwinamp(w.word);
    }
    std::printf("%lld\n", static_cast<long long>(t.elapsed()));
    return 0;
}

}  // namespace

class TestMprisAudacious : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<Audacious> player_;
    std::unique_ptr<player::Player> ours_;
    std::unique_ptr<PlayerRemote> remote_;
    QtMessageHandler previousHandler_ = nullptr;

    void send(const char* word) { remote_->controlwinamp(word); }

    qint64 timed(const char* word) {
        QElapsedTimer t;
        t.start();
        send(word);
        return t.elapsed();
    }

    // The host's own music before the game: playing (or paused) well into the track, or just
    // begun.
    void hostPlaysFrom(const QString& state, From from = From::wellIn) {
        QVERIFY(player_->stop());  // back to the top: the seek below is relative
        if (state == kStopped) {
            return;
        }
        QVERIFY(player_->play());
        QThread::msleep(200);
        if (from == From::wellIn) {
            QVERIFY(player_->seekByUs(20'000'000));
            QDeadlineTimer deadline(5000);
            while (player_->positionUs() < 19'000'000) {
                QVERIFY2(!deadline.hasExpired(),
                         qPrintable(QString::number(player_->positionUs())));
                QThread::msleep(20);
            }
        }
        if (state == kPaused) {
            QVERIFY2(player_->pause(), qPrintable(player_->status()));
        }
    }

  private slots:
    void initTestCase() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->ok(), qPrintable(bus_->error()));
        bus_->exportAddress();
    }

    void init() {
        if (!player_ || !player_->running()) {
            player_ = std::make_unique<Audacious>(*bus_);
            QVERIFY2(player_->start(), qPrintable(player_->error()));
        }
        ours_ = player::makePlatformPlayer();
        remote_ = std::make_unique<PlayerRemote>(*ours_);
        g_messages.clear();
        previousHandler_ = qInstallMessageHandler(collectMessage);
    }

    void cleanup() {
        qInstallMessageHandler(previousHandler_);
        remote_.reset();
        ours_.reset();
        if (player_) {
            player_->thaw();
            if (QTest::currentTestFailed()) {
                player_.reset();  // the next test gets a fresh one
            }
        }
    }

    void cleanupTestCase() {
        player_.reset();
        bus_.reset();
    }

    // The start as the game makes it: the game begins, then "stop" and "play".
    void startPlaysFromTheTop_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("host playing") << kPlaying;
        QTest::newRow("host paused") << kPaused;
        QTest::newRow("host stopped") << kStopped;
    }

    void startPlaysFromTheTop() {
        QFETCH(QString, before);
        hostPlaysFrom(before);
        if (QTest::currentTestFailed()) {
            return;
        }

        ours_->gameBegins();
        send("stop");
        send("play");

        QCOMPARE(player_->status(), kPlaying);
        const qint64 pos = player_->positionUs();
        QVERIFY2(pos >= 0 && pos < 2'000'000, qPrintable(QString::number(pos)));
        ours_->gameEnds();
    }

    // The game's promise, case by case from the table every transport runs: the host's music
    // set by hand (mid-game too), then one command, then what Audacious itself reports.
    void commandCases_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < kCommandCases.size(); ++i) {
            QTest::newRow(kCommandCases[i].what) << static_cast<int>(i);
        }
    }

    void commandCases() {
        QFETCH(int, index);
        const CommandCase& c = kCommandCases[static_cast<std::size_t>(index)];
        const auto named = [](player::Status s) {
            return QString::fromLatin1(player::nameOf(s).data(),
                                       static_cast<qsizetype>(player::nameOf(s).size()));
        };
        // A rewind's effect is judged a second time on a fresh try: Audacious starved of the CPU
        // can answer after the command's bound, and the game then rightly leaves it alone. A
        // rule that does not rewind fails both tries; the log (SEATRUSH_DEBUG) says which.
        const int tries = c.track == Track::top ? 2 : 1;
        for (int attempt = 1; attempt <= tries; ++attempt) {
            if (c.game != InGame::no) {
                ours_->gameBegins();
                enter(c.game, [&](player::Command w) { ours_->perform(w); });
            }
            hostPlaysFrom(named(c.before), c.from);
            if (QTest::currentTestFailed()) {
                return;
            }

            ours_->perform(c.command);

            QCOMPARE(player_->status(), named(c.after));
            if (c.track == Track::top) {
                // Audacious reports a new Position a little after a rewind it has answered.
                const auto atTop = [&] {
                    const qint64 us = player_->positionUs();
                    return us >= 0 && us < 1'500'000;
                };
                QDeadlineTimer deadline(3000);
                while (!atTop() && !deadline.hasExpired()) {
                    QThread::msleep(20);
                }
                if (!atTop()) {
                    QVERIFY2(attempt < tries, qPrintable(QStringLiteral("the track stayed at %1 us")
                                                             .arg(player_->positionUs())));
                    std::fprintf(stderr, "try %d: the track stayed at %lld us; once more\n",
                                 attempt, static_cast<long long>(player_->positionUs()));
                    ours_->gameEnds();
                    continue;
                }
            } else {
                const qint64 pos = player_->positionUs();
                QVERIFY2(pos >= 15'000'000, qPrintable(QString::number(pos)));
            }
            ours_->gameEnds();
            return;
        }
    }

    // Outside a game: "pause" toggles by the player's status, "stop" halts (Paused at the top,
    // still on the bus), and the next "play" starts the track from there.
    void pauseTogglesAndStopHalts() {
        send("stop");
        send("play");
        QThread::msleep(1200);

        send("pause");
        QCOMPARE(player_->status(), kPaused);
        const qint64 p1 = player_->positionUs();
        QThread::msleep(700);  // Audacious moves Position in steps of about 250 ms
        const qint64 p2 = player_->positionUs();
        QVERIFY2(p1 >= 1'000'000, qPrintable(QString::number(p1)));
        QVERIFY2(qAbs(p2 - p1) <= 1000, qPrintable(QStringLiteral("%1 -> %2").arg(p1).arg(p2)));

        send("pause");
        QCOMPARE(player_->status(), kPlaying);
        QThread::msleep(700);
        const qint64 p3 = player_->positionUs();
        // Resumed where it stood: a restart would be back below p2.
        QVERIFY2(p3 >= p2 + 200'000 && p3 < p2 + 3'000'000,
                 qPrintable(QStringLiteral("%1 -> %2").arg(p2).arg(p3)));

        send("stop");
        QCOMPARE(player_->status(), kPaused);
        // Audacious reports the rewound Position a little after it has answered.
        QTRY_VERIFY2_WITH_TIMEOUT(player_->positionUs() >= 0 && player_->positionUs() < 300'000,
                                  qPrintable(QString::number(player_->positionUs())), 3000);
        const qint64 halted = player_->positionUs();
        send("play");
        QCOMPARE(player_->status(), kPlaying);
        QThread::msleep(700);
        const qint64 p4 = player_->positionUs();
        QVERIFY2(p4 > halted && p4 < 2'000'000, qPrintable(QString::number(p4)));

        // A player the host stopped stays stopped: the word toggles, it never starts the music.
        QVERIFY(player_->stop());
        send("pause");
        QThread::msleep(300);
        QCOMPARE(player_->status(), kStopped);
    }

    void otherWordsChangeNothing_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("word");
        for (const QString& state : {kPlaying, kPaused}) {
            for (const char* w : {"Pause", "PAUSE", "pause ", ""}) {
                QTest::addRow("%s '%s'", qPrintable(state), w) << state << QByteArray(w);
            }
        }
        QTest::addRow("Stopped 'Play'") << kStopped << QByteArray("Play");
        QTest::addRow("Playing 'STOP'") << kPlaying << QByteArray("STOP");
        QTest::addRow("Playing 'volup '") << kPlaying << QByteArray("volup ");
    }

    void otherWordsChangeNothing() {
        QFETCH(QString, before);
        QFETCH(QByteArray, word);
        QVERIFY(player_->setVolume(0.5));
        hostPlaysFrom(before);
        if (QTest::currentTestFailed()) {
            return;
        }
        const qint64 p1 = player_->positionUs();

        remote_->controlwinamp(std::string_view(word.constData(), word.size()));

        QThread::msleep(700);  // Audacious moves Position in steps of about 250 ms
        QCOMPARE(player_->status(), before);
        QCOMPARE(player_->volume(), 0.5);
        const qint64 p2 = player_->positionUs();
        if (before == kPlaying) {
            QVERIFY2(p2 > p1, qPrintable(QStringLiteral("%1 -> %2").arg(p1).arg(p2)));
        } else {
            QCOMPARE(p2, p1);
        }
    }

    void volumeWordMovesOneStep_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<double>("expected");
        QTest::newRow("up") << 0.50 << QByteArray("volup") << 0.65;
        QTest::newRow("down") << 0.50 << QByteArray("voldown") << 0.35;
        QTest::newRow("up to the top") << 0.95 << QByteArray("volup") << 1.0;
        QTest::newRow("down to silence") << 0.05 << QByteArray("voldown") << 0.0;
    }

    void volumeWordMovesOneStep() {
        QFETCH(double, from);
        QFETCH(QByteArray, word);
        QFETCH(double, expected);
        QVERIFY(player_->play());
        QVERIFY(player_->setVolume(from));

        send(word.constData());

        const double v = player_->volume();
        QVERIFY2(qAbs(v - expected) < 0.011, qPrintable(QString::number(v)));
        QCOMPARE(player_->status(), kPlaying);
    }

    // No player: every word returns without waiting for any timeout and says nothing. A player
    // that comes later (after the game's player left) gets the very next word.
    void missingPlayerThenLatePlayer() {
        send("stop");
        send("play");
        QCOMPARE(player_->status(), kPlaying);
        player_->kill();

        for (const PlayerWord& w : kPlayerWords) {
            QElapsedTimer t;
            t.start();
            remote_->controlwinamp(w.word);
            QVERIFY2(keptTo(t.elapsed(), 0), qPrintable(QStringLiteral("%1: %2 ms")
                                                            .arg(QLatin1String(w.word.data()))
                                                            .arg(t.elapsed())));
        }

        player_ = std::make_unique<Audacious>(*bus_);
        QVERIFY2(player_->start(), qPrintable(player_->error()));
        send("play");
        QCOMPARE(player_->status(), kPlaying);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));
    }

    void noSessionBus() {
        QProcessEnvironment env = bus_->environment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("SEATRUSH_DEBUG"));  // its standard error must stay empty
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--no-bus-child")});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray err = child.readAllStandardError();
        QVERIFY2(err.isEmpty(), err.constData());
        bool isNumber = false;
        const qint64 elapsed = child.readAllStandardOutput().trimmed().toLongLong(&isNumber);
        QVERIFY(isNumber);
        QVERIFY2(keptTo(elapsed, kCallMs), qPrintable(QString::number(elapsed)));
    }

    // A player that stops answering mid-game costs each word at most about one call bound
    // (a resume: a short status question and the Play), except "stop", which waits out its
    // word's bound for a slow player's answers so that the rewind is not lost; and the game's
    // player is reached again as soon as it answers.
    void hungPlayerHoldsNoWordLong() {
        ours_->gameBegins();
        send("stop");
        send("play");
        QCOMPARE(player_->status(), kPlaying);
        player_->freeze();

        const qint64 pause = timed("pause");
        const qint64 resume = timed("pause");
        const qint64 volup = timed("volup");
        const qint64 stop = timed("stop");
        // A question of a third of a call bound, then one call bound.
        const qint64 oneCall = kCallMs + kCallMs / 3;
        QVERIFY2(keptTo(pause, oneCall), qPrintable(QString::number(pause)));
        QVERIFY2(keptTo(resume, oneCall), qPrintable(QString::number(resume)));
        QVERIFY2(keptTo(volup, kCallMs), qPrintable(QString::number(volup)));
        QVERIFY2(keptTo(stop, kWordMs), qPrintable(QString::number(stop)));
        ours_->gameEnds();

        // A player that has to choose afresh, with only the hung one there, is bounded too.
        auto fresh = player::makePlatformPlayer();
        PlayerRemote freshRemote(*fresh);
        QElapsedTimer t;
        t.start();
        freshRemote.controlwinamp("stop");
        freshRemote.controlwinamp("play");
        QVERIFY2(keptTo(t.elapsed(), 2 * kCallMs), qPrintable(QString::number(t.elapsed())));

        player_->thaw();
        // It answers a question asked now once it has worked off what came while it hung.
        QTRY_VERIFY_WITH_TIMEOUT(!player_->status().isEmpty(), 5000);
        send("stop");
        QCOMPARE(player_->status(), kPaused);
        send("play");
        QCOMPARE(player_->status(), kPlaying);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--no-bus-child") == 0) {
        return noBusChild(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TestMprisAudacious test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mpris_audacious.moc"
