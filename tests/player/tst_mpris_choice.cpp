// Which player the Linux channel talks to when more than one is on the bus: a real Audacious
// and a small MPRIS player of our own in another process, which records what it receives.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <memory>

#include "channel_mpris.h"
#include "player_fixture.h"
#include "remote.h"

using namespace seatrush;
using namespace seatrush::testsupport;
using namespace std::chrono_literals;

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

// What the channel under test sent; it talks on this process's session bus.
QStringList commandsToPeer(const MprisPeer& peer) {
    return peer.commandsFrom(QDBusConnection::sessionBus().baseService());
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
    // owns a second name as VLC does; it is still one player and gets each message once.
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

        auto channel = makePlatformChannel();
        PlayerRemote(*channel).controlwinamp("volup");

        if (peerChosen) {
            QCOMPARE(commandsToPeer(peer), QStringList(3, QStringLiteral("Set Volume")));
            QVERIFY(qAbs(peer.volume() - 0.65) < 1e-9);
            QCOMPARE(audacious_->volume(), 0.5);
        } else {
            QCOMPARE(commandsToPeer(peer), QStringList());
            QVERIFY(qAbs(audacious_->volume() - 0.65) < 0.011);
        }
        QCOMPARE(peer.status(), peerState);
        QCOMPARE(audacious_->status(), audaciousState);
    }

    // Mid-game the host switches another player on: the game's player keeps the game until it
    // leaves the bus.
    void gameKeepsItsPlayer() {
        MprisPeer peer(*bus_, {.name = QStringLiteral("aaa"), .status = kStopped});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        QVERIFY(audacious_->play());
        auto channel = makePlatformChannel();
        PlayerRemote remote(*channel);

        remote.controlwinamp("stop");
        remote.controlwinamp("play");
        QCOMPARE(audacious_->status(), kPlaying);

        // Both playing now, and the peer sorts first: a fresh choice would take it.
        QVERIFY(peer.setStatus(kPlaying));
        remote.controlwinamp("pause");
        QCOMPARE(audacious_->status(), kPaused);
        // Paused against Playing: a fresh choice would take the peer again.
        remote.controlwinamp("pause");
        QCOMPARE(audacious_->status(), kPlaying);
        QCOMPARE(commandsToPeer(peer), QStringList());
        QCOMPARE(peer.status(), kPlaying);

        audacious_->kill();
        remote.controlwinamp("pause");
        QCOMPARE(commandsToPeer(peer), QStringList{QStringLiteral("Pause")});
        QCOMPARE(peer.status(), kPaused);
    }

    // After a silence longer than any inside a game the next word makes a fresh choice.
    void quietGapEndsTheHold() {
        MprisPeer peer(*bus_, {.name = QStringLiteral("zzz"), .status = kStopped});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        QVERIFY(audacious_->play());
        MprisBounds bounds;
        bounds.hold = 1500ms;
        MprisChannel channel(QDBusConnection::sessionBus(), bounds);
        PlayerRemote remote(channel);

        remote.controlwinamp("stop");
        remote.controlwinamp("play");
        QCOMPARE(audacious_->status(), kPlaying);

        // The host pauses this player and plays the other one.
        QVERIFY(audacious_->pause());
        QVERIFY(peer.setStatus(kPlaying));
        QThread::msleep(500);
        remote.controlwinamp("voldown");  // within the hold: still Audacious
        QVERIFY(qAbs(audacious_->volume() - 0.35) < 0.011);
        QThread::msleep(2000);
        remote.controlwinamp("pause");  // after it: the playing one

        QCOMPARE(commandsToPeer(peer), QStringList{QStringLiteral("Pause")});
        QCOMPARE(peer.status(), kPaused);
        QCOMPARE(audacious_->status(), kPaused);
    }

    // A player that replies first and acts a little later: each word waits until the player
    // shows it, so "pause" right after "play" finds it playing and pauses it. Slower than the
    // command bound, the word gives up in time.
    void laggingPlayer() {
        audacious_->kill();  // the peer alone
        MprisPeer peer(*bus_, {.name = QStringLiteral("lag"), .status = kStopped, .lagMs = 150});
        QVERIFY2(peer.start(), qPrintable(peer.error()));
        auto channel = makePlatformChannel();
        PlayerRemote remote(*channel);

        remote.controlwinamp("stop");
        remote.controlwinamp("play");
        remote.controlwinamp("pause");
        QCOMPARE(peer.status(), kPaused);
        QCOMPARE(commandsToPeer(peer), (QStringList{QStringLiteral("Stop"), QStringLiteral("Play"),
                                                    QStringLiteral("Pause")}));

        peer.kill();
        MprisPeer slow(*bus_, {.name = QStringLiteral("slow"), .status = kStopped, .lagMs = 2000});
        QVERIFY2(slow.start(), qPrintable(slow.error()));
        const qint64 commandMs = MprisBounds{}.command.count();
        QElapsedTimer t;
        t.start();
        remote.controlwinamp("play");
        const qint64 elapsed = t.elapsed();
        QVERIFY2(elapsed >= commandMs - 50 && elapsed < commandMs + 200,
                 qPrintable(QString::number(elapsed)));
        QCOMPARE(commandsToPeer(slow), QStringList{QStringLiteral("Play")});
    }
};

QTEST_GUILESS_MAIN(TestMprisChoice)
#include "tst_mpris_choice.moc"
