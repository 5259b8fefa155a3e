// A small MPRIS2 player for tests: no sound, only the state a player shows on the bus.
//   seatrush_mpris_peer --name N [--status Playing|Paused|Stopped] [--lag-ms MS] [--volume V]
//                       [--instance]
// Owns org.mpris.MediaPlayer2.N (and org.mpris.MediaPlayer2.N.instance<pid> with --instance).
// Play, Pause, PlayPause and Stop change PlaybackStatus as Audacious does, lagMs after the
// reply when a lag is given. Every Player method and Properties.Set it receives is recorded as
// "Member sender" ("Set Volume sender"); org.seatrush.TestPeer has Calls() -> as and
// SetStatus(s), the host's own hand on the player, which is not recorded.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

namespace {

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kControl = QStringLiteral("org.seatrush.TestPeer");

class Peer final : public QDBusVirtualObject {
  public:
    Peer(QString status, int lagMs, double volume)
        : status_(std::move(status)), lagMs_(lagMs), volume_(volume) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.mpris.MediaPlayer2.Player\">"
            "<method name=\"Play\"/><method name=\"Pause\"/><method name=\"PlayPause\"/>"
            "<method name=\"Stop\"/><method name=\"Next\"/><method name=\"Previous\"/>"
            "<property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>"
            "<property name=\"Volume\" type=\"d\" access=\"readwrite\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& bus) override {
        const QString iface = msg.interface();
        const QString member = msg.member();
        const QVariantList args = msg.arguments();
        if (iface == kProps && member == QLatin1String("Get") && args.size() == 2) {
            const QVariant v = property(args[0].toString(), args[1].toString());
            bus.send(v.isValid() ? msg.createReply(QVariant::fromValue(QDBusVariant(v)))
                                 : msg.createErrorReply(
                                       QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                       QStringLiteral("no such property")));
            return true;
        }
        if (iface == kProps && member == QLatin1String("GetAll") && args.size() == 1) {
            QVariantMap all;
            for (const char* name : {"PlaybackStatus", "Volume", "Position", "CanControl"}) {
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
            calls_.append(QStringLiteral("Set %1 %2").arg(prop, msg.service()));
            if (args[0].toString() == kPlayer && prop == QLatin1String("Volume")) {
                volume_ = qvariant_cast<QDBusVariant>(args[2]).variant().toDouble();
            }
            bus.send(msg.createReply());
            return true;
        }
        if (iface == kPlayer || (iface.isEmpty() && isTransport(member))) {
            calls_.append(QStringLiteral("%1 %2").arg(member, msg.service()));
            bus.send(msg.createReply());
            if (lagMs_ > 0) {
                QTimer::singleShot(lagMs_, [this, member] { act(member); });
            } else {
                act(member);
            }
            return true;
        }
        if (iface == kControl && member == QLatin1String("Calls")) {
            bus.send(msg.createReply(calls_));
            return true;
        }
        if (iface == kControl && member == QLatin1String("SetStatus") && args.size() == 1) {
            status_ = args[0].toString();
            bus.send(msg.createReply());
            return true;
        }
        if (iface == kRoot &&
            (member == QLatin1String("Raise") || member == QLatin1String("Quit"))) {
            bus.send(msg.createReply());
            return true;
        }
        return false;  // Qt answers with UnknownMethod
    }

  private:
    static bool isTransport(const QString& m) {
        return m == QLatin1String("Play") || m == QLatin1String("Pause") ||
               m == QLatin1String("PlayPause") || m == QLatin1String("Stop") ||
               m == QLatin1String("Next") || m == QLatin1String("Previous");
    }

    QVariant property(const QString& iface, const QString& name) const {
        if (iface == kPlayer) {
            if (name == QLatin1String("PlaybackStatus")) {
                return status_;
            }
            if (name == QLatin1String("Volume")) {
                return volume_;
            }
            if (name == QLatin1String("Position")) {
                return QVariant::fromValue(qint64{0});
            }
            if (name == QLatin1String("CanControl")) {
                return true;
            }
        } else if (iface == kRoot && name == QLatin1String("Identity")) {
            return QStringLiteral("Seatrush test peer");
        }
        return {};
    }

    void act(const QString& member) {
        const QString playing = QStringLiteral("Playing");
        const QString paused = QStringLiteral("Paused");
        if (member == QLatin1String("Play")) {
            status_ = playing;
        } else if (member == QLatin1String("Pause")) {
            if (status_ == playing) {
                status_ = paused;
            }
        } else if (member == QLatin1String("PlayPause")) {
            status_ = status_ == playing ? paused : playing;
        } else if (member == QLatin1String("Stop")) {
            status_ = QStringLiteral("Stopped");
        }
    }

    QString status_;
    int lagMs_;
    double volume_;
    QStringList calls_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOptions({
        {QStringLiteral("name"), QStringLiteral("bus name suffix"), QStringLiteral("name")},
        {QStringLiteral("status"), QStringLiteral("first status"), QStringLiteral("status"),
         QStringLiteral("Stopped")},
        {QStringLiteral("lag-ms"), QStringLiteral("act this long after the reply"),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("volume"), QStringLiteral("first volume"), QStringLiteral("v"),
         QStringLiteral("0.5")},
        {QStringLiteral("instance"), QStringLiteral("also own <name>.instance<pid>")},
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
    Peer peer(cli.value(QStringLiteral("status")), cli.value(QStringLiteral("lag-ms")).toInt(),
              cli.value(QStringLiteral("volume")).toDouble());
    if (!bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &peer)) {
        std::fputs("seatrush_mpris_peer: cannot register the object\n", stderr);
        return 1;
    }
    const QString name =
        QStringLiteral("org.mpris.MediaPlayer2.") + cli.value(QStringLiteral("name"));
    // The instance name first, so that a watcher seeing the main name sees both.
    if (cli.isSet(QStringLiteral("instance")) &&
        !bus.registerService(name + QStringLiteral(".instance") +
                             QString::number(QCoreApplication::applicationPid()))) {
        std::fputs("seatrush_mpris_peer: instance name taken\n", stderr);
        return 1;
    }
    if (!bus.registerService(name)) {
        std::fputs("seatrush_mpris_peer: name taken\n", stderr);
        return 1;
    }
    return app.exec();
}
