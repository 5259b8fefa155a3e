// Two games back to back through the game's Linux player and remote against one real player
// (started by with-player on a private bus), judged by what the player itself reports: its
// PlaybackStatus, its Position and its name on the bus. The game's words come at once rather
// than on its 1 s ticks; after each the check allows the player one tick to get there, as the
// game would.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <functional>
#include <limits>
#include <memory>

#include "player.h"
#include "remote.h"

using namespace seatrush;

namespace {

// How each player reports its Position, as measured.
struct PlayerFacts {
    const char* name;  // with-player's word for it
    // It moves in steps of about this much: two reads a moment apart can differ by up to a step
    // either way.
    qint64 stepUs;
    // After a rewind the sound starts up to this much later than the player says Playing; its
    // Position runs on from the top meanwhile and falls back to the sound's own at the next
    // pause. Firefox, by about 1 s, and 2 s on a busy machine.
    qint64 startLagUs;
};
constexpr PlayerFacts kPlayers[] = {
    {"audacious", 250'000, 0},         {"vlc", 250'000, 0}, {"mpv", 0, 0}, {"chromium", 0, 0},
    {"firefox", 1'000'000, 2'500'000},
};

constexpr qint64 kNoAnswer = std::numeric_limits<qint64>::min();

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerIface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

// One game tick: the longest the game gives a player to show a word's effect.
constexpr int kTickMs = 1000;
// The bounds below allow for each player's steps (Firefox's are whole seconds), and are still far
// from the faults they catch: a restart from 0, a jump, a clock that stands while the status says
// Playing, a clock that runs while it says Paused.
constexpr qint64 kTopUs = 1'500'000;  // "from the top": at most this far in
// mpv reports a paused track rewound to 0 as a little before its start (about -0.2 s).
constexpr qint64 kBeforeTopUs = -500'000;
constexpr qint64 kFrozenUs = 100'000;           // a paused clock moves less than this
constexpr qint64 kWhereItStoodUs = 300'000;     // plus a step
constexpr int kMusicMs = 2000;                  // each stretch of music
constexpr qint64 kHostPositionUs = 20'000'000;  // where the host's music stands before game 1

// Reads the player through a connection of its own, apart from our player's.
class PlayerView {
  public:
    PlayerView(QDBusConnection bus, QString service)
        : bus_(std::move(bus)), service_(std::move(service)) {}

    QString service() const { return service_; }

    QVariant property(const QString& name) const {
        QDBusMessage m =
            QDBusMessage::createMethodCall(service_, kMprisPath, kProps, QStringLiteral("Get"));
        m.setArguments({kPlayerIface, name});
        const QDBusMessage r = bus_.call(m, QDBus::Block, 2000);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
            return {};
        }
        return r.arguments().constFirst().value<QDBusVariant>().variant();
    }
    // Empty when the player does not answer.
    QString status() const { return property(QStringLiteral("PlaybackStatus")).toString(); }
    // kNoAnswer when the player does not answer.
    qint64 positionUs() const {
        bool ok = false;
        const qint64 v = property(QStringLiteral("Position")).toLongLong(&ok);
        return ok ? v : kNoAnswer;
    }
    QString trackId() const {
        const QVariant meta = property(QStringLiteral("Metadata"));
        const QVariantMap map = qdbus_cast<QVariantMap>(meta);
        return map.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
    }
    QString owner() const {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
        m.setArguments({service_});
        const QDBusMessage r = bus_.call(m, QDBus::Block, 2000);
        return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).toString()
                                                      : QString();
    }
    // What the host does in the player: moves the current track to positionUs.
    bool setPosition(qint64 positionUs) const {
        const QString track = trackId();
        if (track.isEmpty()) {
            return false;
        }
        QDBusMessage m = QDBusMessage::createMethodCall(service_, kMprisPath, kPlayerIface,
                                                        QStringLiteral("SetPosition"));
        m.setArguments({QVariant::fromValue(QDBusObjectPath(track)), positionUs});
        return bus_.call(m, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
    }
    // Polls the status until done() holds (true) or timeoutMs has passed (false); the last
    // status read is left in *last.
    bool waitStatus(const std::function<bool(const QString&)>& done, int timeoutMs,
                    QString* last) const {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            *last = status();
            if (done(*last)) {
                return true;
            }
            if (deadline.hasExpired()) {
                return false;
            }
            QThread::msleep(20);
        }
    }
    bool waitStatus(const QString& wanted, int timeoutMs, QString* last) const {
        return waitStatus([&](const QString& s) { return s == wanted; }, timeoutMs, last);
    }

  private:
    QDBusConnection bus_;
    QString service_;
};

// Reads the player's Position into a new constant NAME; a player that gives none fails the test.
#define READ_POSITION(view, name)            \
    const qint64 name = (view).positionUs(); \
    QVERIFY2(name != kNoAnswer, "the player gave no Position (" #name ")")

QString us(qint64 v) {
    return QString::number(static_cast<double>(v) / 1e6, 'f', 2) + QStringLiteral(" s");
}

}  // namespace

class TestRealPlayer : public QObject {
    Q_OBJECT

    const PlayerFacts* facts_ = nullptr;
    std::unique_ptr<PlayerView> view_;
    QString owner_;
    std::unique_ptr<player::Player> ours_;
    std::unique_ptr<PlayerRemote> remote_;

    // Whether the clock moved as far as kMusicMs of music takes it, give or take a step and the
    // time the reads themselves take.
    bool moved(qint64 from, qint64 to) const {
        const qint64 music = kMusicMs * qint64{1000};
        return to - from >= music - 500'000 - facts_->stepUs &&
               to - from <= music + 1'000'000 + facts_->stepUs;
    }

    qint64 timed(const char* word) {
        QElapsedTimer t;
        t.start();
        remote_->controlwinamp(word);
        return t.elapsed();
    }

  private slots:
    void initTestCase() {
        const QString name = qEnvironmentVariable("SEATRUSH_PLAYER");
        const QString service = qEnvironmentVariable("SEATRUSH_PLAYER_SERVICE");
        QVERIFY2(!service.isEmpty(), "run this through tests/players/with-player");
        for (const PlayerFacts& f : kPlayers) {
            if (name == QLatin1String(f.name)) {
                facts_ = &f;
            }
        }
        QVERIFY2(facts_, qPrintable(QStringLiteral("no facts for player '%1'").arg(name)));

        // The window is up a while before anyone presses Start; the player reaches its bus in
        // the background meanwhile.
        ours_ = player::makePlatformPlayer();
        remote_ = std::make_unique<PlayerRemote>(*ours_);

        QDBusConnection watch =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watch"));
        QVERIFY2(watch.isConnected(), qPrintable(watch.lastError().message()));
        view_ = std::make_unique<PlayerView>(watch, service);
        owner_ = view_->owner();
        QVERIFY2(!owner_.isEmpty(), qPrintable(service + QStringLiteral(" has no owner")));

        // The player plays by itself first, and its clock runs: it has a working output.
        QString status;
        QVERIFY2(view_->waitStatus(kPlaying, 10000, &status),
                 qPrintable(QStringLiteral("%1 does not play by itself: '%2'").arg(name, status)));
        READ_POSITION(*view_, p0);
        QThread::msleep(1200);
        READ_POSITION(*view_, p1);
        QVERIFY2(p1 - p0 >= 500'000,
                 qPrintable(QStringLiteral("its clock stands: %1 -> %2").arg(us(p0), us(p1))));

        // The host's music has been on for a while, so that a start has something to rewind.
        QVERIFY(view_->setPosition(kHostPositionUs));
        QDeadlineTimer deadline(3000);
        while (view_->positionUs() < kHostPositionUs - 1'000'000) {
            QVERIFY2(!deadline.hasExpired(), "the host's SetPosition did not land");
            QThread::msleep(20);
        }
    }

    // A game cut short by a failed check still ends, as the host's Stop would end it.
    void cleanup() {
        if (QTest::currentTestFailed() && ours_) {
            ours_->gameEnds();
        }
    }

    void cleanupTestCase() {
        remote_.reset();
        ours_.reset();
    }

    // Each game: start (stop, play), music, pause, resume (the second pause), end (stop). The
    // second game starts from what the first left.
    void twoGamesBackToBack_data() {
        QTest::addColumn<int>("game");
        QTest::newRow("first game") << 1;
        QTest::newRow("second game") << 2;
    }

    void twoGamesBackToBack() {
        QFETCH(int, game);
        QString status;
        READ_POSITION(*view_, before);

        ours_->gameBegins();
        const qint64 startMs = timed("stop") + timed("play");
        QVERIFY2(view_->waitStatus(kPlaying, kTickMs, &status),
                 qPrintable(QStringLiteral("after the start: '%1'").arg(status)));
        // The position gets its tick too: a browser busy with the host's own seek shows that
        // seek's target, its clock standing, until it has carried out what came after.
        qint64 p0 = kNoAnswer;
        QDeadlineTimer settled(kTickMs);
        while ((p0 = view_->positionUs()) != kNoAnswer && (p0 < kBeforeTopUs || p0 > kTopUs) &&
               !settled.hasExpired()) {
            QThread::msleep(20);
        }
        QVERIFY2(p0 != kNoAnswer, "the player gave no Position (p0)");
        QVERIFY2(p0 >= kBeforeTopUs && p0 <= kTopUs,
                 qPrintable(QStringLiteral("started at %1, not from the top (it stood at %2)")
                                .arg(us(p0), us(before))));
        QThread::msleep(kMusicMs);
        READ_POSITION(*view_, p1);
        QCOMPARE(view_->status(), kPlaying);
        QVERIFY2(moved(p0, p1), qPrintable(QStringLiteral("%1 ms of music moved it %2 -> %3")
                                               .arg(kMusicMs)
                                               .arg(us(p0), us(p1))));

        const qint64 pauseMs = timed("pause");
        QVERIFY2(view_->waitStatus(kPaused, kTickMs, &status),
                 qPrintable(QStringLiteral("after the pause: '%1'").arg(status)));
        READ_POSITION(*view_, p2);
        QThread::msleep(1000);
        READ_POSITION(*view_, p3);
        QCOMPARE(view_->status(), kPaused);
        QVERIFY2(p2 >= p1 - kWhereItStoodUs - facts_->stepUs - facts_->startLagUs &&
                     qAbs(p3 - p2) <= kFrozenUs,
                 qPrintable(QStringLiteral("paused at %1: %2 -> %3 a second later")
                                .arg(us(p1), us(p2), us(p3))));

        const qint64 resumeMs = timed("pause");
        QVERIFY2(view_->waitStatus(kPlaying, kTickMs, &status),
                 qPrintable(QStringLiteral("after the resume: '%1'").arg(status)));
        READ_POSITION(*view_, p4);
        QThread::msleep(kMusicMs);
        READ_POSITION(*view_, p5);
        QCOMPARE(view_->status(), kPlaying);
        QVERIFY2(p4 >= p3 - kWhereItStoodUs - facts_->stepUs && p4 <= p3 + kTopUs,
                 qPrintable(QStringLiteral("paused at %1, resumed at %2").arg(us(p3), us(p4))));
        QVERIFY2(moved(p4, p5), qPrintable(QStringLiteral("%1 ms after the resume: %2 -> %3")
                                               .arg(kMusicMs)
                                               .arg(us(p4), us(p5))));

        const qint64 endMs = timed("stop");
        ours_->gameEnds();
        // Exactly what the README promises: paused (not stopped) at the top of the track.
        QVERIFY2(view_->waitStatus(kPaused, kTickMs, &status),
                 qPrintable(QStringLiteral("after the end: '%1'").arg(status)));
        // It does not go on: its clock stands, or goes back to the top as the rewind lands.
        READ_POSITION(*view_, p6);
        QThread::msleep(700);
        READ_POSITION(*view_, p7);
        QVERIFY2(
            p7 - p6 <= kFrozenUs,
            qPrintable(
                QStringLiteral("halted ('%1') yet moving: %2 -> %3").arg(status, us(p6), us(p7))));
        // The next play, the host's or a game's, starts from the top.
        QVERIFY2(p7 >= kBeforeTopUs && p7 <= kTopUs,
                 qPrintable(QStringLiteral("halted at %1, not at the top").arg(us(p7))));
        // Still there for the next game: the same process owns the name and answers.
        QCOMPARE(view_->owner(), owner_);
        QCOMPARE(view_->property(QStringLiteral("CanPlay")), QVariant(true));

        qInfo(
            "%s game %d: words took start %lld ms, pause %lld ms, resume %lld ms, end %lld ms; "
            "started at %s, ended %s at %s",
            facts_->name, game, startMs, pauseMs, resumeMs, endMs, qPrintable(us(p0)),
            qPrintable(status), qPrintable(us(p7)));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestRealPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_real_players.moc"
