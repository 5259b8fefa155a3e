// Which player the Linux player talks to when more than one is on the bus: a real Audacious
// and a small MPRIS player of our own in another process, which records what it receives. A
// game chooses at its start and keeps its choice to its end; outside a game each word chooses.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <memory>

#include "bounded.h"
#include "player_rig.h"

using namespace seatrush;
using namespace seatrush::testsupport;

namespace {

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");

bool setState(MprisView& player, const QString& state) {
    if (state == kPlaying) {
        return player.play();
    }
    if (state == kPaused) {
        return player.play() && player.pause();
    }
    return player.stop();
}

}  // namespace

class TestMprisChoice : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<Audacious> audacious_;

  private slots:
    void initTestCase() {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->ok(), qPrintable(bus_->error()));
        bus_->exportAddress();
    }

    void init() {
        if (!audacious_ || !audacious_->running()) {
            audacious_ = std::make_unique<Audacious>(*bus_);
            QVERIFY2(audacious_->start(), qPrintable(audacious_->error()));
        }
        QVERIFY(audacious_->setVolume(0.5));
    }

    void cleanupTestCase() {
        audacious_.reset();
        bus_.reset();
    }

    // A fresh choice: Playing first, then Paused, then the first name in sorted order. The peer
    // owns a second name as VLC does; it is still one player and gets the word once.
    void freshChoice_data() {
        QTest::addColumn<QString>("peerName");
        QTest::addColumn<QString>("peerState");
        QTest::addColumn<QString>("audaciousState");
        QTest::addColumn<bool>("peerChosen");
        // "aaa" sorts before "audacious", "zzz" after it.
        QTest::newRow("both stopped, audacious first")
            << QStringLiteral("zzz") << kStopped << kStopped << false;
        QTest::newRow("both stopped, peer first")
            << QStringLiteral("aaa") << kStopped << kStopped << true;
        QTest::newRow("paused before first name")
            << QStringLiteral("aaa") << kStopped << kPaused << false;
        QTest::newRow("paused peer before stopped")
            << QStringLiteral("zzz") << kPaused << kStopped << true;
        QTest::newRow("playing before paused")
            << QStringLiteral("aaa") << kPaused << kPlaying << false;
        QTest::newRow("playing peer before paused")
            << QStringLiteral("zzz") << kPlaying << kPaused << true;
        QTest::newRow("both playing, peer first")
            << QStringLiteral("aaa") << kPlaying << kPlaying << true;
        QTest::newRow("both paused, audacious first")
            << QStringLiteral("zzz") << kPaused << kPaused << false;
    }

    void freshChoice() {
        QFETCH(QString, peerName);
        QFETCH(QString, peerState);
        QFETCH(QString, audaciousState);
        QFETCH(bool, peerChosen);
        MprisPeer peer(*bus_, {.name = peerName, .status = peerState, .instanceName = true});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        QVERIFY(setState(*audacious_, audaciousState));

        PlayerRig rig(*bus_);
        rig.send("volup");

        if (peerChosen) {
            QCOMPARE(rig.commandsTo(peer), QStringList{QStringLiteral("Set Volume")});
            QVERIFY(qAbs(peer.volume() - 0.65) < 1e-9);
            QCOMPARE(audacious_->volume(), 0.5);
        } else {
            QCOMPARE(rig.commandsTo(peer), QStringList());
            QVERIFY(qAbs(audacious_->volume() - 0.65) < 0.011);
        }
        QCOMPARE(peer.status(), peerState);
        QCOMPARE(audacious_->status(), audaciousState);
    }

    // Mid-game the host switches another player on: the game's player keeps the game until it
    // leaves the bus; then the next word goes to the other one, as the game wants it.
    void gameKeepsItsPlayer() {
        MprisPeer peer(*bus_, {.name = QStringLiteral("aaa"), .status = kStopped});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        QVERIFY(audacious_->play());
        PlayerRig rig(*bus_);

        rig.start();
        QCOMPARE(audacious_->status(), kPlaying);

        // Both playing now, and the peer sorts first: a fresh choice would take it.
        QVERIFY(peer.setStatus(kPlaying));
        rig.send("pause");
        QCOMPARE(audacious_->status(), kPaused);
        // Paused against Playing: a fresh choice would take the peer again.
        rig.send("pause");
        QCOMPARE(audacious_->status(), kPlaying);
        QCOMPARE(rig.commandsTo(peer), QStringList());
        QCOMPARE(peer.status(), kPlaying);

        audacious_->kill();
        rig.send("pause");
        QCOMPARE(rig.commandsTo(peer), QStringList{QStringLiteral("Pause")});
        QCOMPARE(peer.status(), kPaused);
        rig.end();
    }

    // A game ends; the host pauses its player and plays another; a game started at once (well
    // within a minute) plays the other one, and the first stays as the host left it.
    void nextGameChoosesAfresh() {
        MprisPeer peer(*bus_, {.name = QStringLiteral("zzz"), .status = kStopped});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        QVERIFY(audacious_->play());
        PlayerRig rig(*bus_);

        rig.start();
        QCOMPARE(audacious_->status(), kPlaying);
        rig.send("pause");
        rig.send("pause");
        rig.end();
        QCOMPARE(audacious_->status(), kPaused);  // halted

        QVERIFY(audacious_->play());  // the host's music between games, then another player
        QThread::msleep(300);
        QVERIFY(audacious_->pause());
        const qint64 hostStoodAt = audacious_->positionUs();
        QVERIFY(peer.play());

        rig.start();
        QCOMPARE(rig.commandsTo(peer),
                 (QStringList{QStringLiteral("Pause"), QStringLiteral("SetPosition"),
                              QStringLiteral("Play")}));
        QCOMPARE(peer.status(), kPlaying);
        rig.send("pause");
        QCOMPARE(peer.status(), kPaused);
        QCOMPARE(audacious_->status(), kPaused);
        QCOMPARE(audacious_->positionUs(), hostStoodAt);
        rig.end();
    }

    // Outside a game nothing is held: each word goes to the player that ranks first then.
    void noGameNoHold() {
        MprisPeer peer(*bus_, {.name = QStringLiteral("zzz"), .status = kStopped});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        QVERIFY(audacious_->play());
        PlayerRig rig(*bus_);

        rig.send("voldown");
        QVERIFY(qAbs(audacious_->volume() - 0.35) < 0.011);
        QVERIFY(audacious_->pause());
        QVERIFY(peer.setStatus(kPlaying));
        rig.send("pause");

        QCOMPARE(rig.commandsTo(peer), QStringList{QStringLiteral("Pause")});
        QCOMPARE(peer.status(), kPaused);
        QCOMPARE(audacious_->status(), kPaused);
    }

    // A player that replies first and acts a little later: each word waits until the player
    // shows it, so "pause" right after "play" finds it playing and pauses it. Slower than the
    // command bound, the word gives up in time, after one more Play.
    void laggingPlayer() {
        audacious_->kill();  // the peer alone
        MprisPeer peer(*bus_, {.name = QStringLiteral("lag"), .status = kStopped, .lagMs = 150});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        PlayerRig rig(*bus_);

        rig.send("stop");
        rig.send("play");
        rig.send("pause");
        QCOMPARE(peer.status(), kPaused);
        // Stopped: no Pause needed before the rewind.
        QCOMPARE(rig.commandsTo(peer),
                 (QStringList{QStringLiteral("SetPosition"), QStringLiteral("Play"),
                              QStringLiteral("Pause")}));

        peer.kill();
        MprisPeer slow(*bus_, {.name = QStringLiteral("slow"), .status = kStopped, .lagMs = 2000});
        QVERIFY2(slow.start(), qPrintable(slow.error()));
        const qint64 commandMs = player::mpris::Bounds{}.command.count();
        const qint64 elapsed = rig.timed("play");
        // It waited for the player to show Playing to the command's end, and no longer.
        QVERIFY2(elapsed >= commandMs - 50 && keptTo(elapsed, commandMs),
                 qPrintable(QString::number(elapsed)));
        // The second Play goes out as the word ends, unanswered: it arrives a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(rig.commandsTo(slow),
                                  (QStringList{QStringLiteral("Play"), QStringLiteral("Play")}),
                                  1000);
    }
};

QTEST_GUILESS_MAIN(TestMprisChoice)
#include "tst_mpris_choice.moc"
