#include "channel_mpris.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "remote.h"

namespace seatrush {

namespace {

const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QDBusMessage busDaemonCall(const QString& member, const QVariantList& args = {}) {
    QDBusMessage msg = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), member);
    msg.setArguments(args);
    return msg;
}

QDBusMessage statusQuery(const QString& service) {
    QDBusMessage msg =
        QDBusMessage::createMethodCall(service, kObjectPath, kProperties, QStringLiteral("Get"));
    msg.setArguments({kPlayerInterface, QStringLiteral("PlaybackStatus")});
    return msg;
}

// The errors after which calling the same player again would only wait once more.
bool isUnreachable(const QDBusMessage& reply) {
    switch (QDBusError(reply).type()) {
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
        case QDBusError::ServiceUnknown:
        case QDBusError::Disconnected:
            return true;
        default:
            return false;
    }
}

QVariant unwrap(const QDBusMessage& reply) {
    QVariant first = reply.arguments().value(0);
    if (first.canConvert<QDBusVariant>()) {
        return qvariant_cast<QDBusVariant>(first).variant();
    }
    return first;
}

int rank(const QString& status) {
    if (status == QLatin1String("Playing")) {
        return 0;
    }
    if (status == QLatin1String("Paused")) {
        return 1;
    }
    return 2;
}

}  // namespace

MprisChannel::MprisChannel(QDBusConnection bus, MprisBounds bounds)
    : bus_(std::move(bus)), bounds_(bounds) {}

void MprisChannel::lookUp() {
    target_.clear();
    hung_ = false;
    const Clock::time_point now = Clock::now();
    // A game sends something at least every 24 ticks; a longer silence means the game ended,
    // and the next one may be meant for another player.
    const bool gameGoesOn = now - lastCall_ <= bounds_.hold;
    lastCall_ = now;
    if (!bus_.isConnected()) {
        held_.clear();
        return;
    }

    const int timeout = static_cast<int>(bounds_.call.count());
    const QDBusMessage listed =
        bus_.call(busDaemonCall(QStringLiteral("ListNames")), QDBus::Block, timeout);
    if (listed.type() != QDBusMessage::ReplyMessage) {
        return;
    }
    QStringList names;
    for (const QString& name : listed.arguments().value(0).toStringList()) {
        if (name.startsWith(kMprisPrefix)) {
            names.append(name);
        }
    }
    names.sort();

    // One player may own several names (VLC adds ".instance<pid>"): it is one player, known by
    // its unique connection name, and listed under the first of its names.
    QList<QDBusPendingCall> owners;
    for (const QString& name : std::as_const(names)) {
        owners.append(
            bus_.asyncCall(busDaemonCall(QStringLiteral("GetNameOwner"), {name}), timeout));
    }
    QMap<QString, QString> firstNameByOwner;
    for (qsizetype i = 0; i < names.size(); ++i) {
        owners[i].waitForFinished();
        const QDBusMessage reply = owners[i].reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            continue;  // gone since the listing
        }
        const QString owner = reply.arguments().value(0).toString();
        if (!owner.isEmpty() && !firstNameByOwner.contains(owner)) {
            firstNameByOwner.insert(owner, names[i]);
        }
    }

    // The game's player keeps the game while it stays on the bus, even when another player
    // starts playing meanwhile.
    if (gameGoesOn && !held_.isEmpty() && firstNameByOwner.contains(held_)) {
        target_ = held_;
        return;
    }
    held_ = target_ = chooseFresh(firstNameByOwner);
}

QString MprisChannel::chooseFresh(const QMap<QString, QString>& firstNameByOwner) {
    const int timeout = static_cast<int>(bounds_.call.count());
    // Asked all at once, so a hung player costs one timeout, not one per player.
    QList<std::pair<QString, QDBusPendingCall>> asked;
    for (auto it = firstNameByOwner.cbegin(); it != firstNameByOwner.cend(); ++it) {
        asked.append({it.key(), bus_.asyncCall(statusQuery(it.key()), timeout)});
    }
    QString best;
    int bestRank = 3;
    QString bestName;
    for (auto& [owner, call] : asked) {
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        if (reply.type() != QDBusMessage::ReplyMessage && isUnreachable(reply)) {
            continue;  // a player that cannot say how it is would not obey either
        }
        const int r =
            reply.type() == QDBusMessage::ReplyMessage ? rank(unwrap(reply).toString()) : 2;
        const QString& name = firstNameByOwner[owner];
        if (r < bestRank || (r == bestRank && name < bestName)) {
            best = owner;
            bestRank = r;
            bestName = name;
        }
    }
    return best;
}

void MprisChannel::deliver(std::uint16_t commandId) {
    if (target_.isEmpty() || hung_) {
        return;
    }
    const Clock::time_point deadline = Clock::now() + bounds_.command;
    switch (commandId) {
        case command_id::stop:
            transport(QStringLiteral("Stop"), "Stopped", deadline);
            break;
        case command_id::play:
            transport(QStringLiteral("Play"), "Playing", deadline);
            break;
        case command_id::pause:
            togglePause(deadline);
            break;
        case command_id::next:
            callPlayer(kPlayerInterface, QStringLiteral("Next"), {}, deadline);
            break;
        case command_id::prev:
            callPlayer(kPlayerInterface, QStringLiteral("Previous"), {}, deadline);
            break;
        case command_id::volup:
            stepVolume(bounds_.volumeStep, deadline);
            break;
        case command_id::voldown:
            stepVolume(-bounds_.volumeStep, deadline);
            break;
        default:
            break;
    }
}

MprisChannel::Reply MprisChannel::callPlayer(const QString& interface, const QString& member,
                                             const QVariantList& args, Clock::time_point deadline) {
    Reply result;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (hung_ || left.count() <= 0) {
        return result;
    }
    const int timeout = static_cast<int>(std::min(left, bounds_.call).count());
    QDBusMessage msg = QDBusMessage::createMethodCall(target_, kObjectPath, interface, member);
    msg.setArguments(args);
    const QDBusMessage reply = bus_.call(msg, QDBus::Block, std::max(timeout, 1));
    if (reply.type() == QDBusMessage::ReplyMessage) {
        result.ok = true;
        result.value = unwrap(reply);
    } else if (isUnreachable(reply)) {
        result.unreachable = true;
        hung_ = true;  // until the next lookUp, so one hung player costs one timeout per word
    }
    return result;
}

MprisChannel::Reply MprisChannel::readProperty(const QString& property,
                                               Clock::time_point deadline) {
    return callPlayer(kProperties, QStringLiteral("Get"), {kPlayerInterface, property}, deadline);
}

// A reply may come before the player has acted (seen with mpv and VLC): the command counts as
// handled once the player's own state shows it, or when the command's time is up.
bool MprisChannel::waitFor(const QString& property,
                           const std::function<bool(const QVariant&)>& done,
                           Clock::time_point deadline) {
    for (;;) {
        const Reply r = readProperty(property, deadline);
        if (r.ok && done(r.value)) {
            return true;
        }
        if (r.unreachable || Clock::now() + bounds_.poll >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(bounds_.poll);
    }
}

void MprisChannel::transport(const QString& member, const char* expectedStatus,
                             Clock::time_point deadline) {
    if (!callPlayer(kPlayerInterface, member, {}, deadline).ok) {
        return;
    }
    const QString expected = QLatin1String(expectedStatus);
    waitFor(
        QStringLiteral("PlaybackStatus"),
        [&](const QVariant& v) { return v.toString() == expected; }, deadline);
}

// PlayPause is not used: it starts a stopped player, and the game's "pause" must not.
void MprisChannel::togglePause(Clock::time_point deadline) {
    const Reply status = readProperty(QStringLiteral("PlaybackStatus"), deadline);
    if (!status.ok) {
        return;
    }
    const QString s = status.value.toString();
    if (s == QLatin1String("Playing")) {
        transport(QStringLiteral("Pause"), "Paused", deadline);
    } else if (s == QLatin1String("Paused")) {
        transport(QStringLiteral("Play"), "Playing", deadline);
    }
}

void MprisChannel::stepVolume(double delta, Clock::time_point deadline) {
    const Reply now = readProperty(QStringLiteral("Volume"), deadline);
    bool isNumber = false;
    const double volume = now.ok ? now.value.toDouble(&isNumber) : 0.0;
    if (!isNumber) {
        return;
    }
    // Players take values past the ends and report them back (Audacious does): keep to 0..1.
    const double wanted = std::clamp(volume + delta, 0.0, 1.0);
    const Reply set = callPlayer(
        kProperties, QStringLiteral("Set"),
        {kPlayerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(wanted))},
        deadline);
    if (!set.ok) {
        return;
    }
    // Players round to their own steps (whole percents, floats): half a step away is close.
    const double tolerance = std::abs(bounds_.volumeStep) / 2;
    waitFor(
        QStringLiteral("Volume"),
        [&](const QVariant& v) { return std::abs(v.toDouble() - wanted) < tolerance; }, deadline);
}

std::unique_ptr<PlayerChannel> makePlatformChannel() {
    return std::make_unique<MprisChannel>(QDBusConnection::sessionBus());
}

}  // namespace seatrush
