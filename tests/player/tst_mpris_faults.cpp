// The Linux player against misbehaving players and buses, each a small fake player of our own
// (seatrush_mpris_peer) on a private bus: late replies, a player that acts after replying, a
// name taken over mid-game, names with no player behind them or an unreadable status, a hung
// player, 20,000 names on one connection, odd volume types, and a session bus that accepts and
// never answers or whose daemon is frozen.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <memory>

#include "bounded.h"
#include "player_rig.h"

using namespace seatrush;
using namespace seatrush::testsupport;

namespace {

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");
const player::mpris::Bounds kBounds{};
const qint64 kCallMs = kBounds.call.count();
const qint64 kCommandMs = kBounds.command.count();
const qint64 kStartMs = kBounds.start.count();
// Where the host's track stands before a game: far from the top, so a rewind shows.
constexpr qint64 kHostPositionUs = 20'000'000;

QStringList words(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* w : list) {
        out << QLatin1String(w);
    }
    return out;
}

// The player's status within `ms` (a lagging player acts a little after the word returns;
// the game's next word comes a whole tick later).
bool settlesTo(const MprisView& player, const QString& status, int ms = 300) {
    return player.waitForStatus(status, ms);
}

}  // namespace

class TestMprisFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus_;

  private slots:
    void init() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->ok(), qPrintable(bus_->error()));
    }
    void cleanup() { bus_.reset(); }

    // Two cycles of a game against players that are slow in different ways, or replaced in
    // the middle: the music plays in the stretch and stops in the countdown every time, the
    // start begins at the top, and the end leaves the player halted at the top.
    void gameFollowsItsPhases_data() {
        QTest::addColumn<int>("replyMs");
        QTest::addColumn<int>("lagMs");
        QTest::addColumn<bool>("takeover");
        QTest::newRow("prompt player") << 0 << 0 << false;
        // Slower than a status question's third of a call bound, yet well inside a whole one
        // even when a loaded machine adds its own delay to the player's.
        QTest::newRow("every reply two thirds of a call bound late")
            << static_cast<int>(kCallMs * 2 / 3) << 0 << false;
        QTest::newRow("acts 150 ms after replying") << 0 << 150 << false;
        QTest::newRow("name taken over by a paused player mid-music") << 0 << 0 << true;
    }

    void gameFollowsItsPhases() {
        QFETCH(int, replyMs);
        QFETCH(int, lagMs);
        QFETCH(bool, takeover);
        MprisPeer first(*bus_, {.name = QStringLiteral("p"),
                                .status = kPlaying,
                                .lagMs = lagMs,
                                .replyMs = replyMs,
                                .allowReplacement = takeover,
                                .positionUs = kHostPositionUs});
        QVERIFY2(first.start(), qPrintable(first.error()));
        PlayerRig rig(*bus_);

        const qint64 startMs = rig.start();
        qInfo("the start took %lld ms", static_cast<long long>(startMs));
        QVERIFY2(keptTo(startMs, kStartMs), qPrintable(QString::number(startMs)));
        QVERIFY2(settlesTo(first, kPlaying), qPrintable(first.status()));
        const qint64 top = first.positionUs();
        QVERIFY2(top >= 0 && top < 1'000'000, qPrintable(QString::number(top)));
        QCOMPARE(rig.commandsTo(first), words({"Pause", "SetPosition", "Play"}));

        std::unique_ptr<MprisPeer> taker;
        const MprisPeer* player = &first;
        if (takeover) {
            taker = std::make_unique<MprisPeer>(
                *bus_, MprisPeer::Options{
                           .name = QStringLiteral("p"), .status = kPaused, .replace = true});
            QVERIFY2(taker->start(), qPrintable(taker->error()));
            player = taker.get();
        }

        for (int cycle = 0; cycle < 2; ++cycle) {
            const qint64 pauseMs = rig.timed("pause");
            QVERIFY2(settlesTo(*player, kPaused), qPrintable(player->status()));
            const qint64 resumeMs = rig.timed("pause");
            QVERIFY2(settlesTo(*player, kPlaying), qPrintable(player->status()));
            QVERIFY2(keptTo(pauseMs, kCommandMs) && keptTo(resumeMs, kCommandMs),
                     qPrintable(QStringLiteral("%1, %2 ms").arg(pauseMs).arg(resumeMs)));
        }
        if (takeover) {
            // The new owner was paused already when the countdown came: its status said so, so
            // it got no Pause, and never a Play that would have swapped the phases. The old one
            // heard nothing more.
            QCOMPARE(rig.commandsTo(*taker), words({"Play", "Pause", "Play"}));
            QCOMPARE(rig.commandsTo(first), words({"Pause", "SetPosition", "Play"}));
        }

        rig.end();
        QVERIFY2(settlesTo(*player, kPaused), qPrintable(player->status()));
        // The rewind shows once the player has acted on it.
        QTRY_VERIFY2_WITH_TIMEOUT(player->positionUs() >= 0 && player->positionUs() < 500'000,
                                  qPrintable(QString::number(player->positionUs())), 3000);
        QVERIFY(!rig.commandsTo(*player).contains(QStringLiteral("Stop")));
    }

    // A player that cannot say how it is ranks below every one that can; one that does not
    // answer at all is not chosen. "aaa" sorts before the working "zzz".
    void brokenPlayersRankLast_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("withWorkingPlayer");
        QTest::addColumn<bool>("brokenChosen");
        QTest::newRow("a name with no player object") << "no object" << true << false;
        QTest::newRow("a status that cannot be read") << "unreadable" << true << false;
        QTest::newRow("a player that does not answer") << "hung" << true << false;
        QTest::newRow("an unreadable status, but the only one") << "unreadable" << false << true;
    }

    void brokenPlayersRankLast() {
        QFETCH(QString, fault);
        QFETCH(bool, withWorkingPlayer);
        QFETCH(bool, brokenChosen);
        MprisPeer broken(*bus_, {.name = QStringLiteral("aaa"),
                                 .status = kPlaying,
                                 .noObject = fault == QLatin1String("no object"),
                                 .statusUnreadable = fault == QLatin1String("unreadable")});
        QVERIFY2(broken.start(), qPrintable(broken.error()));
        std::unique_ptr<MprisPeer> working;
        if (withWorkingPlayer) {
            working = std::make_unique<MprisPeer>(
                *bus_, MprisPeer::Options{.name = QStringLiteral("zzz"), .status = kStopped});
            QVERIFY2(working->start(), qPrintable(working->error()));
        }
        if (fault == QLatin1String("hung")) {
            broken.freeze();
        }
        PlayerRig rig(*bus_);

        const qint64 startMs = rig.start();
        QVERIFY2(keptTo(startMs, kStartMs), qPrintable(QString::number(startMs)));
        broken.thaw();
        // A status that cannot be read gets the Pause; a Stopped player needs none.
        const QStringList start = words({"Pause", "SetPosition", "Play"});
        QCOMPARE(rig.commandsTo(broken), brokenChosen ? start : QStringList());
        if (working) {
            QCOMPARE(rig.commandsTo(*working), words({"SetPosition", "Play"}));
            QCOMPARE(working->status(), kPlaying);
        }
    }

    // One connection holding 20,000 MPRIS names: the book learns them in the background, and
    // then no word pays for them beyond its bound.
    void twentyThousandNames() {
        MprisPeer flood(*bus_,
                        {.name = QStringLiteral("aaa"), .status = kStopped, .extraNames = 20000});
        QVERIFY2(flood.start(60000), qPrintable(flood.error()));
        MprisPeer player(*bus_, {.name = QStringLiteral("zzz"), .status = kPlaying});
        QVERIFY2(player.start(), qPrintable(player.error()));

        QElapsedTimer settle;
        settle.start();
        PlayerRig rig(*bus_);
        qint64 worst = 0;
        while (rig.commandsTo(player).isEmpty()) {
            QVERIFY2(settle.elapsed() < 30000, "the player was not found in 30 s");
            worst = std::max(worst, rig.timed("volup"));
        }
        qInfo(
            "found the player among 20,000 names after %lld ms; the slowest word meanwhile "
            "took %lld ms",
            static_cast<long long>(settle.elapsed()), static_cast<long long>(worst));
        QVERIFY2(keptTo(worst, kCommandMs), qPrintable(QString::number(worst)));
        // Until the book held every name, the flood (a Stopped player) could rank first; now the
        // playing one always does.
        const QStringList floodHeard = rig.commandsTo(flood);

        const qint64 startMs = rig.start();
        QVERIFY2(settlesTo(player, kPlaying), qPrintable(player.status()));
        qint64 slowest = 0;
        for (const char* w : {"pause", "pause", "pause", "pause"}) {
            slowest = std::max(slowest, rig.timed(w));
        }
        QCOMPARE(player.status(), kPlaying);
        rig.end();
        // Outside a game each word chooses afresh among the 20,000.
        qint64 fresh = 0;
        for (const char* w : {"volup", "voldown", "pause"}) {
            fresh = std::max(fresh, rig.timed(w));
        }
        qInfo(
            "with 20,000 names: a start %lld ms, a word in a game at most %lld ms, a word "
            "outside a game at most %lld ms",
            static_cast<long long>(startMs), static_cast<long long>(slowest),
            static_cast<long long>(fresh));
        QVERIFY2(keptTo(startMs, kStartMs), qPrintable(QString::number(startMs)));
        QVERIFY2(keptTo(slowest, kCommandMs), qPrintable(QString::number(slowest)));
        QVERIFY2(keptTo(fresh, kCommandMs), qPrintable(QString::number(fresh)));
        QCOMPARE(rig.commandsTo(flood), floodHeard);
    }

    // The volume as a player reports it: an int32 is a number like any other (above 1, in
    // percent); NaN is none, and nothing is set from it. One step of 0.15 a word.
    void oddVolumes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("from");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<double>("expected");  // NaN: unchanged, nothing set
        QTest::newRow("double, up") << "double" << 0.5 << QByteArray("volup") << 0.65;
        QTest::newRow("int32 1, down") << "int" << 1.0 << QByteArray("voldown") << 0.85;
        QTest::newRow("int32 0, up") << "int" << 0.0 << QByteArray("volup") << 0.15;
        QTest::newRow("int32 100 %, down") << "int" << 100.0 << QByteArray("voldown") << 0.85;
        QTest::newRow("int32 50 %, up") << "int" << 50.0 << QByteArray("volup") << 0.65;
        QTest::newRow("NaN, up") << "nan" << 0.0 << QByteArray("volup") << std::nan("");
        QTest::newRow("NaN, down") << "nan" << 0.0 << QByteArray("voldown") << std::nan("");
    }

    void oddVolumes() {
        QFETCH(QString, type);
        QFETCH(double, from);
        QFETCH(QByteArray, word);
        QFETCH(double, expected);
        MprisPeer player(*bus_, {.name = QStringLiteral("vol"),
                                 .status = kPlaying,
                                 .volume = from,
                                 .volumeType = type});
        QVERIFY2(player.start(), qPrintable(player.error()));
        PlayerRig rig(*bus_);

        rig.send(word.constData());

        const double v = player.volume();
        if (std::isnan(expected)) {
            QVERIFY2(std::isnan(v), qPrintable(QString::number(v)));
            QCOMPARE(rig.commandsTo(player), QStringList());
        } else {
            QVERIFY2(std::abs(v - expected) < 1e-9, qPrintable(QString::number(v)));
            QCOMPARE(rig.commandsTo(player), QStringList{QStringLiteral("Set Volume")});
        }
    }

    // The session bus accepts the connection and never answers: the player comes up at once,
    // its first word waits one call bound at the most, later ones not at all, and it goes
    // at once. A frozen daemon that thaws is found again.
    void deadSessionBus_data() {
        QTest::addColumn<bool>("frozenDaemon");
        QTest::newRow("a socket that accepts and never answers") << false;
        QTest::newRow("a frozen bus daemon, later thawed") << true;
    }

    void deadSessionBus() {
        QFETCH(bool, frozenDaemon);
        SilentSocket silent;
        QVERIFY(silent.ok());
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const auto restore = qScopeGuard([&] {
            qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
            bus_->thawDaemon();
        });
        if (frozenDaemon) {
            bus_->freezeDaemon();
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toLocal8Bit());
        } else {
            qputenv("DBUS_SESSION_BUS_ADDRESS", silent.address().toLocal8Bit());
        }

        QElapsedTimer made;
        made.start();
        std::unique_ptr<player::mpris::MprisPlayer> ours =
            player::mpris::MprisPlayer::onSessionBus();
        const qint64 makeMs = made.elapsed();
        PlayerRemote remote(*ours);
        QElapsedTimer t;
        t.start();
        ours->gameBegins();
        remote.controlwinamp("stop");
        remote.controlwinamp("play");
        const qint64 firstMs = t.elapsed();
        qint64 laterMs = 0;
        for (const PlayerWord& w : kPlayerWords) {
            t.restart();
            remote.controlwinamp(w.word);
            laterMs = std::max<qint64>(laterMs, t.elapsed());
        }
        ours->gameEnds();
        qInfo("made in %lld ms, the first start took %lld ms, later words at most %lld ms",
              static_cast<long long>(makeMs), static_cast<long long>(firstMs),
              static_cast<long long>(laterMs));
        QVERIFY2(keptTo(makeMs, 0), qPrintable(QString::number(makeMs)));
        QVERIFY2(keptTo(firstMs, kCallMs), qPrintable(QString::number(firstMs)));
        // Later commands ask nothing of the bus at all: not even one call bound each.
        QVERIFY2(laterMs < kCallMs, qPrintable(QString::number(laterMs)));
        if (!frozenDaemon) {
            QVERIFY(silent.accepted() >= 1);  // it was tried, not skipped
        } else {
            bus_->thawDaemon();
            MprisPeer player(*bus_, {.name = QStringLiteral("late"), .status = kPaused});
            QVERIFY2(player.start(), qPrintable(player.error()));
            QElapsedTimer found;
            found.start();
            while (player.calls().isEmpty()) {
                QVERIFY2(found.elapsed() < 15000, "the thawed bus was not reached in 15 s");
                remote.controlwinamp("volup");
                QThread::msleep(100);
            }
            qInfo("reached the thawed bus %lld ms after it thawed",
                  static_cast<long long>(found.elapsed()));
        }

        // The connector's thread is stopped and joined, its probe called off: at once.
        t.restart();
        ours.reset();
        QVERIFY2(keptTo(t.elapsed(), 0), qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestMprisFaults)
#include "tst_mpris_faults.moc"
