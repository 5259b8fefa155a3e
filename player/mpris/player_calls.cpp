// The calls to one player, on the window's thread.

#include "player_calls.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace seatrush::player::mpris {

namespace {

using std::chrono::milliseconds;

// The fixed object path and interface names every message here is built on; kNoTrack is the
// Metadata track id that names no track, so trackIdOf turns it into an empty id.
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// A Properties.Get of one Player property from `service`, built without a PlayerCalls, so
// statusesOf can ask owners for whom none exists.
QDBusMessage getMessage(const QString& service, const QString& property) {
    QDBusMessage msg =
        QDBusMessage::createMethodCall(service, kObjectPath, kProperties, QStringLiteral("Get"));
    msg.setArguments({kPlayerInterface, property});
    return msg;
}

// The errors after which calling the same player again would only wait once more.
bool isUnreachable(const QDBusMessage& reply) {
    // ServiceUnknown and Disconnected also count here, but await checks isGone first, so for a
    // PlayerCalls these two only reach this switch through statusesOf.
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

// The player is no longer on the bus: await then marks it both hung and gone for the rest of the
// word.
bool isGone(const QDBusMessage& reply) {
    const QDBusError::ErrorType t = QDBusError(reply).type();
    return t == QDBusError::ServiceUnknown || t == QDBusError::Disconnected;
}

// A Properties.Get reply carries its value wrapped in a D-Bus variant; taking it out lets the
// readers check the inner type. A reply with no arguments gives an invalid QVariant.
QVariant unwrap(const QDBusMessage& reply) {
    QVariant first = reply.arguments().value(0);
    if (first.canConvert<QDBusVariant>()) {
        return qvariant_cast<QDBusVariant>(first).variant();
    }
    return first;
}

// A status that is a string; anything else counts as unreadable.
std::optional<QString> statusOf(const QVariant& v) {
    // Only a QString counts; the caller still reports the call as answered, with no value.
    if (v.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return v.toString();
}

// The volume as a fraction (1.0 is 100 %), from a number of any D-Bus numeric type: a double
// as the standard says; an integer above 1 counts in percent (players that keep an integer
// volume count so), 0 and 1 as they are. NaN, infinities, strings and booleans are no volume.
std::optional<double> volumeOf(const QVariant& v) {
    // Example: a Double 0.75 stays 0.75; an Int 75 becomes 0.75; an Int 1 stays 1.0, that is 100
    // %.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar: {
            const double d = v.toDouble();
            return d > 1.0 ? d / 100.0 : d;
        }
        default:
            return std::nullopt;
    }
}

// "/" alone is accepted; otherwise the path must start with '/', must not end with one, must have
// no empty element and may use only ASCII letters, digits, '_' and '/'. So "/org/mpris/t1" passes,
// while "/a//b" and "/a-b" fail.
bool isObjectPath(const QString& p) {
    if (p == QLatin1String("/")) {
        return true;
    }
    if (!p.startsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('/')) ||
        p.contains(QLatin1String("//"))) {
        return false;
    }
    return std::all_of(p.cbegin(), p.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
               c == QLatin1Char('/');
    });
}

// The current track's id from Metadata (a{sv}), or empty when there is none to rewind.
QString trackIdOf(const QVariant& metadata) {
    // Metadata may arrive still marshalled, as a QDBusArgument, or already as a QVariantMap; the
    // signature is checked before extracting, so only an a{sv} is read into the map.
    QVariantMap map;
    if (metadata.canConvert<QDBusArgument>()) {
        const auto arg = qvariant_cast<QDBusArgument>(metadata);
        if (arg.currentSignature() != QLatin1String("a{sv}")) {
            return {};
        }
        arg >> map;
    } else if (metadata.typeId() == QMetaType::QVariantMap) {
        map = metadata.toMap();
    } else {
        return {};
    }
    const QVariant id = map.value(QStringLiteral("mpris:trackid"));
    QString path;
    // A real object path is taken as it is; a string is accepted too, and both must still pass
    // isObjectPath below.
    if (id.canConvert<QDBusObjectPath>() && id.typeId() == qMetaTypeId<QDBusObjectPath>()) {
        path = qvariant_cast<QDBusObjectPath>(id).path();
    } else if (id.typeId() == QMetaType::QString) {
        path = id.toString();  // some players send the path as a string
    }
    // An empty result means there is nothing to rewind: pauseAndFindTrack leaves Halted.track
    // empty.
    return isObjectPath(path) && path != kNoTrack ? path : QString();
}

}  // namespace

// Every call is sent before any is waited on, so the calls run side by side and the waits overlap.
// The timeout is clamped to at least 1 ms, so a zero or negative count is never passed on.
QList<Reading<QString>> statusesOf(QDBusConnection& bus, const QStringList& owners,
                                   milliseconds timeout) {
    QList<QDBusPendingCall> asked;
    asked.reserve(owners.size());
    for (const QString& owner : owners) {
        asked.append(bus.asyncCall(getMessage(owner, QStringLiteral("PlaybackStatus")),
                                   std::max(1, static_cast<int>(timeout.count()))));
    }
    QList<Reading<QString>> statuses;
    statuses.reserve(asked.size());
    for (QDBusPendingCall& call : asked) {
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        Reading<QString> read;
        // Any error reply other than an unreachable one, such as an unknown property, reads as
        // refused.
        if (reply.type() == QDBusMessage::ReplyMessage) {
            read = {Outcome::answered, statusOf(unwrap(reply))};
        } else {
            read.outcome = isUnreachable(reply) ? Outcome::unreachable : Outcome::refused;
        }
        statuses.append(read);
    }
    return statuses;
}

PlayerCalls::PlayerCalls(QDBusConnection bus, QString owner, Clock::time_point wordEnds,
                         Bounds bounds)
    : bus_(std::move(bus)), owner_(std::move(owner)), wordEnds_(wordEnds), bounds_(bounds) {}

PlayerCalls::Sent PlayerCalls::send(const QString& interface, const QString& member,
                                    const QVariantList& args, milliseconds longest) {
    Sent sent;
    // Nothing is sent once the player is hung, when there is no owner, or when the word has no
    // whole millisecond left; await then reports the empty Sent.
    const auto left = std::chrono::duration_cast<milliseconds>(wordEnds_ - Clock::now());
    if (hung_ || owner_.isEmpty() || left.count() <= 0) {
        return sent;
    }
    // Example: a call bound of 500 ms with 300 ms left gives a 300 ms timeout that is not full, so
    // a timeout then is outOfTime and does not mark the player hung.
    const milliseconds timeout = std::min(left, longest);
    sent.full = timeout >= bounds_.call;
    QDBusMessage msg = QDBusMessage::createMethodCall(owner_, kObjectPath, interface, member);
    msg.setArguments(args);
    sent.call = bus_.asyncCall(msg, std::max(1, static_cast<int>(timeout.count())));
    return sent;
}

PlayerCalls::Sent PlayerCalls::sendGet(const QString& property, milliseconds longest) {
    return send(kProperties, QStringLiteral("Get"), {kPlayerInterface, property}, longest);
}

PlayerCalls::Reply PlayerCalls::await(const Sent& sent) {
    Reply result;
    if (!sent.call) {
        // A call that was not sent is unreachable only because the player is already hung;
        // otherwise the word simply ran out.
        result.outcome = hung_ ? Outcome::unreachable : Outcome::outOfTime;
        return result;
    }
    QDBusPendingCall call = *sent.call;
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        result = {Outcome::answered, unwrap(reply)};
    } else if (isGone(reply)) {
        result.outcome = Outcome::unreachable;
        hung_ = true;
        gone_ = true;
    } else if (isUnreachable(reply)) {
        // Only a whole call bound without an answer makes the player hung for this word; a wait
        // that the word's end cut short says nothing about it.
        result.outcome = sent.full ? Outcome::unreachable : Outcome::outOfTime;
        hung_ = hung_ || sent.full;
    } else {
        result.outcome = Outcome::refused;
    }
    return result;
}

PlayerCalls::Reply PlayerCalls::call(const QString& interface, const QString& member,
                                     const QVariantList& args) {
    return await(send(interface, member, args, bounds_.call));
}

// This skips the word-time check that send makes, because it is used exactly when the word's time
// is up; no reply is ever read.
void PlayerCalls::fire(const QString& member) {
    if (!hung_ && !owner_.isEmpty()) {
        bus_.send(QDBusMessage::createMethodCall(owner_, kObjectPath, kPlayerInterface, member));
    }
}

Outcome PlayerCalls::play() {
    return call(kPlayerInterface, QStringLiteral("Play")).outcome;
}

Outcome PlayerCalls::pause() {
    return call(kPlayerInterface, QStringLiteral("Pause")).outcome;
}

Outcome PlayerCalls::next() {
    return call(kPlayerInterface, QStringLiteral("Next")).outcome;
}

Outcome PlayerCalls::previous() {
    return call(kPlayerInterface, QStringLiteral("Previous")).outcome;
}

// SetPosition takes the track's object path and a position as a 64-bit integer; 0 is the top of
// the track.
Outcome PlayerCalls::rewind(const QString& track) {
    return call(kPlayerInterface, QStringLiteral("SetPosition"),
                {QVariant::fromValue(QDBusObjectPath(track)), QVariant::fromValue(qlonglong{0})})
        .outcome;
}

// All three messages go out before any wait, so the waits overlap. Each is sent with the command
// bound rather than the call bound. If the Pause reply marks the player hung, the two reads are
// already in flight and are still awaited. The track is kept only when CanSeek answered a real
// boolean true and Metadata answered.
PlayerCalls::Halted PlayerCalls::pauseAndFindTrack() {
    const Sent pause = send(kPlayerInterface, QStringLiteral("Pause"), {}, bounds_.command);
    const Sent canSeek = sendGet(QStringLiteral("CanSeek"), bounds_.command);
    const Sent metadata = sendGet(QStringLiteral("Metadata"), bounds_.command);
    const Reply paused = await(pause);
    const Reply seekable = await(canSeek);
    const Reply track = await(metadata);
    Halted halted{paused.outcome, {}};
    if (seekable.outcome == Outcome::answered && seekable.value.typeId() == QMetaType::Bool &&
        seekable.value.toBool() && track.outcome == Outcome::answered) {
        halted.track = trackIdOf(track.value);
    }
    return halted;
}

// The wait is the smaller of `longest` and the call bound, and send cuts it further to what is
// left of the word.
Reading<QString> PlayerCalls::status(milliseconds longest) {
    const Reply r =
        await(sendGet(QStringLiteral("PlaybackStatus"), std::min(longest, bounds_.call)));
    return {r.outcome, r.outcome == Outcome::answered ? statusOf(r.value) : std::nullopt};
}

Reading<double> PlayerCalls::volume() {
    const Reply r = await(sendGet(QStringLiteral("Volume"), bounds_.call));
    return {r.outcome, r.outcome == Outcome::answered ? volumeOf(r.value) : std::nullopt};
}

Outcome PlayerCalls::setVolume(double volume) {
    return call(kProperties, QStringLiteral("Set"),
                {kPlayerInterface, QStringLiteral("Volume"),
                 QVariant::fromValue(QDBusVariant(volume))})
        .outcome;
}

// A status that was read but did not match sets seenOtherwise, which is what allows the one
// resend. Without any such read, a wait that ends unreachable or out of time sends nothing more.
bool PlayerCalls::waitForStatus(const std::function<bool(const QString&)>& shows, Resend resend) {
    bool seenOtherwise = false;
    for (;;) {
        const Reading<QString> r = status();
        if (r.value && shows(*r.value)) {
            return true;
        }
        // A refusal, or an answer that is not a string, ends the wait at once with no resend.
        if (r.outcome == Outcome::refused || (r.outcome == Outcome::answered && !r.value)) {
            return false;  // a status that cannot be read
        }
        seenOtherwise = seenOtherwise || r.value.has_value();
        // Out of time: the last read was cut short, or no time is left for another.
        if (!r.value || Clock::now() + bounds_.poll >= wordEnds_) {
            if (seenOtherwise) {
                fire(resend == Resend::play ? QStringLiteral("Play") : QStringLiteral("Pause"));
            }
            return false;
        }
        std::this_thread::sleep_for(bounds_.poll);
    }
}

// Stops on an unreadable volume, on a reading within the tolerance, or when no time is left for
// another poll. Example: with a tolerance of 0.01 and 0.5 wanted, a reading of 0.495 ends it.
void PlayerCalls::waitForVolume(double wanted) {
    for (;;) {
        const std::optional<double> v = volume().value;
        if (!v || std::abs(*v - wanted) < bounds_.volumeTolerance ||
            Clock::now() + bounds_.poll >= wordEnds_) {
            return;
        }
        std::this_thread::sleep_for(bounds_.poll);
    }
}

}  // namespace seatrush::player::mpris
