// A small MPRIS2 player for tests: no sound, only the state a player shows on the bus.
//   seatrush_mpris_peer --name N [--status Playing|Paused|Stopped] [--lag-ms MS]
//                       [--reply-ms MS] [--volume V] [--volume-type double|int|nan]
//                       [--instance] [--names K] [--no-object] [--status-unreadable]
//                       [--no-seek] [--allow-replacement] [--replace] [--position-us US]
// Owns org.mpris.MediaPlayer2.N (and org.mpris.MediaPlayer2.N.instance<pid> with --instance,
// and K more names N.n<i> with --names, all taken before N itself).
// Play, Pause, PlayPause and Stop change PlaybackStatus as Audacious does, lagMs after the
// reply when a lag is given; with --reply-ms every answer (and the act) comes that late. The
// position runs while Playing; SetPosition on the current track moves it. Every Player method
// and Properties.Set it receives is recorded as "Member sender" ("Set Volume sender").
// Faults on request: no object at all (--no-object), a PlaybackStatus that cannot be read
// (--status-unreadable), a volume that is an int32 or NaN, CanSeek false, a name that another
// process may take (--allow-replacement) or that it takes (--replace).
// org.seatrush.TestPeer at /org/seatrush/TestPeer has Calls() -> as and SetStatus(s), the
// host's own hand on the player, which is not recorded.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Interface names the peer answers to; kControl marks the test's own calls, which skip the reply
// delay.
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kControl = QStringLiteral("org.seatrush.TestPeer");
// The object path of the only track, and its length: 300,000,000 µs is 300 s. This is the upper
// bound SetPosition accepts and the mpris:length reported in Metadata.
const QString kTrack = QStringLiteral("/org/seatrush/Track/1");
constexpr qint64 kTrackUs = 300'000'000;

// Command-line settings, copied into Peer once; `volume` holds a double, an int or a NaN double,
// as --volume-type chose.
struct Setup {
    QString status;
    int lagMs = 0;
    int replyMs = 0;
    QVariant volume;
    bool statusUnreadable = false;
    bool canSeek = true;
    qint64 positionUs = 0;
};

// Serves both registered paths from one object and routes by interface alone, so a Player call
// sent to the control path is answered the same way.
class Peer final : public QDBusVirtualObject {
  public:
    explicit Peer(const Setup& s)
        : status_(s.status),
          lagMs_(s.lagMs),
          replyMs_(s.replyMs),
          volume_(s.volume),
          statusUnreadable_(s.statusUnreadable),
          canSeek_(s.canSeek),
          positionUs_(s.positionUs) {
        // The clock measures play time since the last status or position change.
        clock_.start();
    }

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.mpris.MediaPlayer2.Player\">"
            "<method name=\"Play\"/><method name=\"Pause\"/><method name=\"PlayPause\"/>"
            "<method name=\"Stop\"/><method name=\"Next\"/><method name=\"Previous\"/>"
            "<method name=\"SetPosition\"><arg type=\"o\"/><arg type=\"x\"/></method>"
            "<method name=\"Seek\"><arg type=\"x\"/></method>"
            "<property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>"
            "<property name=\"Volume\" type=\"d\" access=\"readwrite\"/>"
            "</interface>");
    }

    // With --reply-ms, the message and connection are copied into a timer and true is returned at
    // once, so Qt sends no UnknownMethod. The answer, and any change it makes, arrives replyMs
    // later.
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& bus) override {
        if (msg.interface() == kControl) {
            return control(msg, bus);
        }
        if (replyMs_ > 0) {
            QTimer::singleShot(replyMs_, [this, msg, bus] { answer(msg, bus); });
            return true;
        }
        return answer(msg, bus);
    }

    // Control calls are never delayed and never recorded. Calls answers with the recorded list,
    // SetStatus with one argument changes the status as a user would, and anything else is left to
    // Qt.
    bool control(const QDBusMessage& msg, const QDBusConnection& bus) {
        const QVariantList args = msg.arguments();
        if (msg.member() == QLatin1String("Calls")) {
            bus.send(msg.createReply(calls_));
            return true;
        }
        if (msg.member() == QLatin1String("SetStatus") && args.size() == 1) {
            setStatus(args[0].toString());
            bus.send(msg.createReply());
            return true;
        }
        return false;
    }

  private:
    bool answer(const QDBusMessage& msg, const QDBusConnection& bus) {
        const QString iface = msg.interface();
        const QString member = msg.member();
        const QVariantList args = msg.arguments();
        // A property the peer lacks, or PlaybackStatus under --status-unreadable, is answered with
        // InvalidArgs rather than a value.
        if (iface == kProps && member == QLatin1String("Get") && args.size() == 2) {
            const QVariant v = property(args[0].toString(), args[1].toString());
            bus.send(v.isValid() ? msg.createReply(QVariant::fromValue(QDBusVariant(v)))
                                 : msg.createErrorReply(
                                       QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                       QStringLiteral("no such property")));
            return true;
        }
        // Invalid properties are left out, so an unreadable status is simply missing. On any
        // interface but Player, every listed name is invalid and the map comes back empty.
        if (iface == kProps && member == QLatin1String("GetAll") && args.size() == 1) {
            QVariantMap all;
            for (const char* name :
                 {"PlaybackStatus", "Volume", "Position", "CanControl", "CanSeek", "Metadata"}) {
                const QVariant v = property(args[0].toString(), QLatin1String(name));
                if (v.isValid()) {
                    all.insert(QLatin1String(name), v);
                }
            }
            bus.send(msg.createReply(QVariant::fromValue(all)));
            return true;
        }
        if (iface == kProps && member == QLatin1String("Set") && args.size() == 3) {
            const QString prop = args[1].toString();
            // Every Set is recorded, on any interface, but only Player.Volume is stored, unwrapped
            // from its variant; the reply is success either way.
            calls_.append(QStringLiteral("Set %1 %2").arg(prop, msg.service()));
            if (args[0].toString() == kPlayer && prop == QLatin1String("Volume")) {
                volume_ = qvariant_cast<QDBusVariant>(args[2]).variant();
            }
            bus.send(msg.createReply());
            return true;
        }
        // A transport method sent with no interface is treated as a Player call.
        if (iface == kPlayer || (iface.isEmpty() && isTransport(member))) {
            calls_.append(QStringLiteral("%1 %2").arg(member, msg.service()));
            // SetPosition moves the position at once, regardless of lag, and only for the current
            // track and a time from 0 to the track length. Any other target still gets a success
            // reply.
            if (member == QLatin1String("SetPosition") && args.size() == 2) {
                const qint64 to = args[1].toLongLong();
                if (qvariant_cast<QDBusObjectPath>(args[0]).path() == kTrack && to >= 0 &&
                    to <= kTrackUs) {
                    setPosition(to);
                }
            }
            // The reply goes out before the act, so with --lag-ms a caller sees its call succeed
            // while PlaybackStatus still shows the old state for lagMs.
            bus.send(msg.createReply());
            if (lagMs_ > 0) {
                QTimer::singleShot(lagMs_, [this, member] { act(member); });
            } else {
                act(member);
            }
            return true;
        }
        // Raise and Quit are answered and do nothing; they are not recorded.
        if (iface == kRoot &&
            (member == QLatin1String("Raise") || member == QLatin1String("Quit"))) {
            bus.send(msg.createReply());
            return true;
        }
        return false;  // Qt answers with UnknownMethod
    }

    static bool isTransport(const QString& m) {
        return m == QLatin1String("Play") || m == QLatin1String("Pause") ||
               m == QLatin1String("PlayPause") || m == QLatin1String("Stop") ||
               m == QLatin1String("Next") || m == QLatin1String("Previous");
    }

    // While Playing, the position is the stored base plus the microseconds since the clock last
    // restarted. A base of 1,000,000 and 2.5 s of play give 3,500,000, and the result is not
    // capped at the track length.
    qint64 position() const {
        return status_ == QLatin1String("Playing") ? positionUs_ + (clock_.nsecsElapsed() / 1000)
                                                   : positionUs_;
    }
    void setPosition(qint64 us) {
        positionUs_ = us;
        clock_.restart();
    }
    // The elapsed play is folded into the base before status_ changes, because position() tests
    // the old status. In the other order, a pause would lose the time played since the last
    // change.
    void setStatus(const QString& s) {
        positionUs_ = position();  // the clock runs only while playing
        clock_.restart();
        status_ = s;
    }

    // Returns an invalid QVariant for any unknown interface or name, which Get turns into an error
    // and GetAll into an omission. Volume is returned with whatever type --volume-type stored.
    QVariant property(const QString& iface, const QString& name) const {
        if (iface == kPlayer) {
            if (name == QLatin1String("PlaybackStatus")) {
                return statusUnreadable_ ? QVariant() : QVariant(status_);
            }
            if (name == QLatin1String("Volume")) {
                return volume_;
            }
            if (name == QLatin1String("Position")) {
                return QVariant::fromValue(position());
            }
            if (name == QLatin1String("CanControl")) {
                return true;
            }
            if (name == QLatin1String("CanSeek")) {
                return canSeek_;
            }
            if (name == QLatin1String("Metadata")) {
                QVariantMap m;
                m.insert(QStringLiteral("mpris:trackid"),
                         QVariant::fromValue(QDBusObjectPath(kTrack)));
                m.insert(QStringLiteral("mpris:length"), QVariant::fromValue(kTrackUs));
                return m;
            }
        } else if (iface == kRoot && name == QLatin1String("Identity")) {
            return QStringLiteral("Seatrush test peer");
        }
        return {};
    }

    // Only status and position change here. Play always sets Playing, and Pause changes only a
    // Playing peer. PlayPause turns any status but Playing into Playing, so a Stopped peer starts.
    // Stop sets Stopped and then the position to 0, and other members change nothing.
    void act(const QString& member) {
        const QString playing = QStringLiteral("Playing");
        const QString paused = QStringLiteral("Paused");
        if (member == QLatin1String("Play")) {
            setStatus(playing);
        } else if (member == QLatin1String("Pause")) {
            if (status_ == playing) {
                setStatus(paused);
            }
        } else if (member == QLatin1String("PlayPause")) {
            setStatus(status_ == playing ? paused : playing);
        } else if (member == QLatin1String("Stop")) {
            setStatus(QStringLiteral("Stopped"));
            setPosition(0);
        }
    }

    // Any string from --status or SetStatus is kept as it comes; only "Playing" and "Paused" are
    // compared against.
    QString status_;
    int lagMs_;
    int replyMs_;
    QVariant volume_;
    bool statusUnreadable_;
    bool canSeek_;
    // positionUs_ is the position at clock_'s last restart, and position() adds the time since
    // while Playing.
    qint64 positionUs_;
    QElapsedTimer clock_;
    // Entries are "Member sender", in arrival order, and are returned by the Calls control method.
    QStringList calls_;
};

// Takes many names at once: one request after another would take seconds for thousands.
bool takeNames(QDBusConnection& bus, const QString& base, int count) {
    // Names go out in batches of 500 asynchronous requests, each waited for with a 20 s timeout
    // before the next batch starts. For example, 1,200 names make batches of 500, 500 and 200.
    constexpr int kBatch = 500;
    for (int from = 0; from < count; from += kBatch) {
        QList<QDBusPendingCall> pending;
        for (int i = from; i < std::min(count, from + kBatch); ++i) {
            QDBusMessage m = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
            // The index is padded to five digits, so name 7 becomes <base>.n00007.
            m.setArguments({base + QStringLiteral(".n%1").arg(i, 5, 10, QLatin1Char('0')), 4u});
            pending.append(bus.asyncCall(m, 20000));
        }
        for (QDBusPendingCall& p : pending) {
            p.waitForFinished();
            // Only an error reply fails the whole call; the first one found ends it with false.
            if (p.isError()) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Registers the objects first, then the extra names, the instance name and lastly the main name,
// so the objects are already registered by the time any name appears. Exit 2 means a missing
// --name, and exit 1 any other failure to start.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOptions({
        {QStringLiteral("name"), QStringLiteral("bus name suffix"), QStringLiteral("name")},
        {QStringLiteral("status"), QStringLiteral("first status"), QStringLiteral("status"),
         QStringLiteral("Stopped")},
        {QStringLiteral("lag-ms"), QStringLiteral("act this long after the reply"),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("reply-ms"), QStringLiteral("answer everything this late"),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("volume"), QStringLiteral("first volume"), QStringLiteral("v"),
         QStringLiteral("0.5")},
        {QStringLiteral("volume-type"), QStringLiteral("double, int or nan"),
         QStringLiteral("type"), QStringLiteral("double")},
        {QStringLiteral("instance"), QStringLiteral("also own <name>.instance<pid>")},
        {QStringLiteral("names"), QStringLiteral("also own this many <name>.n<i>"),
         QStringLiteral("k"), QStringLiteral("0")},
        {QStringLiteral("no-object"), QStringLiteral("own the names, serve no player object")},
        {QStringLiteral("status-unreadable"), QStringLiteral("PlaybackStatus gives an error")},
        {QStringLiteral("no-seek"), QStringLiteral("CanSeek is false")},
        {QStringLiteral("allow-replacement"), QStringLiteral("let another take the name")},
        {QStringLiteral("replace"), QStringLiteral("take the name from its owner")},
        {QStringLiteral("position-us"), QStringLiteral("where the track stands at first"),
         QStringLiteral("us"), QStringLiteral("0")},
    });
    cli.process(app);
    if (!cli.isSet(QStringLiteral("name"))) {
        std::fputs("seatrush_mpris_peer: --name is required\n", stderr);
        return 2;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("seatrush_mpris_peer: no session bus\n", stderr);
        return 1;
    }
    Setup setup;
    setup.status = cli.value(QStringLiteral("status"));
    // toInt and toLongLong give 0 for text they cannot read, so a bad figure means no lag, no
    // delay or a position of 0.
    setup.lagMs = cli.value(QStringLiteral("lag-ms")).toInt();
    setup.replyMs = cli.value(QStringLiteral("reply-ms")).toInt();
    const double volume = cli.value(QStringLiteral("volume")).toDouble();
    const QString volumeType = cli.value(QStringLiteral("volume-type"));
    // int rounds the figure to the nearest whole number, halves away from zero, so 0.5 becomes 1;
    // nan ignores --volume.
    setup.volume = volumeType == QLatin1String("int")   ? QVariant(int(std::lround(volume)))
                   : volumeType == QLatin1String("nan") ? QVariant(std::nan(""))
                                                        : QVariant(volume);
    setup.statusUnreadable = cli.isSet(QStringLiteral("status-unreadable"));
    setup.canSeek = !cli.isSet(QStringLiteral("no-seek"));
    setup.positionUs = cli.value(QStringLiteral("position-us")).toLongLong();
    Peer peer(setup);
    if (!cli.isSet(QStringLiteral("no-object")) &&
        !bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &peer)) {
        std::fputs("seatrush_mpris_peer: cannot register the object\n", stderr);
        return 1;
    }
    // The control object is registered even under --no-object, so a test can still read the calls
    // and set the status.
    if (!bus.registerVirtualObject(QStringLiteral("/org/seatrush/TestPeer"), &peer)) {
        std::fputs("seatrush_mpris_peer: cannot register the control object\n", stderr);
        return 1;
    }
    const QString name =
        QStringLiteral("org.mpris.MediaPlayer2.") + cli.value(QStringLiteral("name"));
    const int extra = cli.value(QStringLiteral("names")).toInt();
    if (extra > 0 && !takeNames(bus, name, extra)) {
        std::fputs("seatrush_mpris_peer: cannot take the extra names\n", stderr);
        return 1;
    }
    // The instance name first, so that a watcher seeing the main name sees both.
    if (cli.isSet(QStringLiteral("instance")) &&
        !bus.registerService(name + QStringLiteral(".instance") +
                             QString::number(QCoreApplication::applicationPid()))) {
        std::fputs("seatrush_mpris_peer: instance name taken\n", stderr);
        return 1;
    }
    // --replace asks to take the name from its owner, and otherwise the request is not queued;
    // --allow-replacement lets a later --replace take the name from this peer.
    const auto queue = cli.isSet(QStringLiteral("replace"))
                           ? QDBusConnectionInterface::ReplaceExistingService
                           : QDBusConnectionInterface::DontQueueService;
    const auto replacement = cli.isSet(QStringLiteral("allow-replacement"))
                                 ? QDBusConnectionInterface::AllowReplacement
                                 : QDBusConnectionInterface::DontAllowReplacement;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> got =
        bus.interface()->registerService(name, queue, replacement);
    // Any answer other than ServiceRegistered, a queued request included, counts as the name being
    // taken.
    if (!got.isValid() || got.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fputs("seatrush_mpris_peer: name taken\n", stderr);
        return 1;
    }
    // The event loop serves both objects. Peer lives on the stack throughout it, which the timer
    // lambdas capturing this depend on.
    return app.exec();
}
