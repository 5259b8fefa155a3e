// The calls to one MPRIS player, on the window's thread.

#include "mpris_calls.h"

#include "choice.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace seatrush::player::mpris {

namespace {

using std::chrono::milliseconds;

// Every call built in this file goes to this one object path; only the destination, a player's
// unique connection name, changes from call to call.
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The track id that means there is no current track: trackIdOf treats it like a missing id, so no
// SetPosition is sent for it.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// Builds a Properties.Get of one player-interface property. statusesOf uses it because it has no
// MprisCalls; it gives a fixed timeout where MprisCalls::sendGet gives a deadline.
QDBusMessage getMessage(const QString& service, const QString& property) {
    QDBusMessage msg =
        QDBusMessage::createMethodCall(service, kObjectPath, kProperties, QStringLiteral("Get"));
    msg.setArguments({kPlayerInterface, property});
    return msg;
}

// The errors after which calling the same player again would only wait once more.
bool isUnreachable(const QDBusMessage& reply) {
    // The callers below test isGone first, so in practice this decides between timedOut (the
    // player may still be there but did not answer) and refused (it answered with some other
    // error).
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

// No owner for the name, or the bus itself dropped: callers turn these into Outcome::gone, which
// lets MprisPlayer::perform move the rest of a command to another player.
bool isGone(const QDBusMessage& reply) {
    const QDBusError::ErrorType t = QDBusError(reply).type();
    return t == QDBusError::ServiceUnknown || t == QDBusError::Disconnected;
}

// Properties.Get answers with a variant, which QtDBus hands over as a QDBusVariant; the inner
// value is taken out. A reply with no arguments gives an invalid QVariant, because value(0) on an
// empty list returns a default one.
QVariant unwrap(const QDBusMessage& reply) {
    QVariant first = reply.arguments().value(0);
    if (first.canConvert<QDBusVariant>()) {
        return qvariant_cast<QDBusVariant>(first).variant();
    }
    return first;
}

// A status that is a string; anything else counts as unreadable.
std::optional<Status> statusOf(const QVariant& v) {
    // An exact type match, so a number or an object path is never turned into a status through
    // QVariant's conversions.
    if (v.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return statusNamed(v.toString());
}

// The time left until `until`, and never less than 1 ms. For example, 250 ms ahead gives 250, and
// 30 ms already past gives 1: a late call still gets a positive timeout and ends almost at once.
int msUntil(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    return static_cast<int>(std::max<milliseconds::rep>(left.count(), 1));
}

// The volume as a fraction (1.0 is 100 %), from a number of any D-Bus numeric type: a double
// as the standard says; an integer above 1 counts in percent (players that keep an integer
// volume count so), 0 and 1 as they are. NaN, infinities, strings and booleans are no volume.
std::optional<double> volumeOf(const QVariant& v) {
    // Worked cases: Double 0.4 gives 0.4; Int 75 gives 0.75; Int 1 gives 1.0; Double 1.5 stays
    // 1.5, because nothing is clamped here (stepVolume clamps what it sets).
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

// Position is an int64 of microseconds; players that send another integer type are taken at
// their word, anything else is no position.
std::optional<std::chrono::microseconds> positionOf(const QVariant& v) {
    // Int and UInt always fit in an int64. ULongLong is checked first, because casting a value
    // above the int64 maximum would turn it into a negative position.
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
            return std::chrono::microseconds(v.toLongLong());
        case QMetaType::ULongLong: {
            const qulonglong us = v.toULongLong();
            if (us > static_cast<qulonglong>(std::numeric_limits<qlonglong>::max())) {
                return std::nullopt;
            }
            return std::chrono::microseconds(static_cast<qlonglong>(us));
        }
        default:
            return std::nullopt;
    }
}

// D-Bus object path syntax: "/" alone, or a leading '/', no trailing '/', no empty element, and
// only ASCII letters, digits, '_' and '/'. Only a path that passes is sent in SetPosition.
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
    // Metadata can arrive still marshalled as a QDBusArgument, or already demarshalled into a
    // QVariantMap; both forms end up in `map`.
    QVariantMap map;
    if (metadata.canConvert<QDBusArgument>()) {
        const auto arg = qvariant_cast<QDBusArgument>(metadata);
        // The signature is checked before streaming, so a Metadata of another shape is never read
        // as a{sv}.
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
    // The exact type id is required as well as canConvert, so a string is taken only by the branch
    // below and never as a QDBusObjectPath.
    if (id.canConvert<QDBusObjectPath>() && id.typeId() == qMetaTypeId<QDBusObjectPath>()) {
        path = qvariant_cast<QDBusObjectPath>(id).path();
    } else if (id.typeId() == QMetaType::QString) {
        path = id.toString();  // some players send the path as a string
    }
    // For example, "/org/mpris/MediaPlayer2/TrackList/NoTrack" gives empty, as do "/a//b" and
    // "track1"; "/org/x/Track_3" is returned as it is.
    return isObjectPath(path) && path != kNoTrack ? path : QString();
}

}  // namespace

// All the Gets are sent before any is waited for, so they run at the same time and the whole loop
// waits about one timeout. A timeout of zero or less is raised to 1 ms.
QList<Reading<Status>> statusesOf(QDBusConnection& bus, const QStringList& owners,
                                  milliseconds timeout) {
    QList<QDBusPendingCall> asked;
    asked.reserve(owners.size());
    for (const QString& owner : owners) {
        asked.append(bus.asyncCall(getMessage(owner, QStringLiteral("PlaybackStatus")),
                                   std::max(1, static_cast<int>(timeout.count()))));
    }
    QList<Reading<Status>> statuses;
    statuses.reserve(asked.size());
    // Answers are gathered in the same order as `owners`, which is the order of the candidates;
    // choosePlayer pairs them by index. A reply that is not a string still counts as done, with no
    // value.
    for (QDBusPendingCall& call : asked) {
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        Reading<Status> read;
        if (reply.type() == QDBusMessage::ReplyMessage) {
            read = {Outcome::done, statusOf(unwrap(reply))};
        } else if (isGone(reply)) {
            read.outcome = Outcome::gone;
        } else {
            read.outcome = isUnreachable(reply) ? Outcome::timedOut : Outcome::refused;
        }
        statuses.append(read);
    }
    return statuses;
}

MprisCalls::MprisCalls(QDBusConnection bus, QString owner)
    : bus_(std::move(bus)), owner_(std::move(owner)) {}

// The only place MprisCalls builds a method call: it always goes to owner_, and its timeout is
// whatever is left until `until`.
QDBusPendingCall MprisCalls::send(const QString& interface, const QString& member,
                                  const QVariantList& args, Clock::time_point until) {
    QDBusMessage msg = QDBusMessage::createMethodCall(owner_, kObjectPath, interface, member);
    msg.setArguments(args);
    return bus_.asyncCall(msg, msUntil(until));
}

QDBusPendingCall MprisCalls::sendGet(const QString& property, Clock::time_point until) {
    return send(kProperties, QStringLiteral("Get"), {kPlayerInterface, property}, until);
}

// Blocks until the reply arrives or the call's own timeout ends; QtDBus then delivers a NoReply
// error, which ends as timedOut. Only a real reply carries a value.
MprisCalls::Reply MprisCalls::await(QDBusPendingCall call) {
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return {Outcome::done, unwrap(reply)};
    }
    if (isGone(reply)) {
        return {Outcome::gone, {}};
    }
    return {isUnreachable(reply) ? Outcome::timedOut : Outcome::refused, {}};
}

// For player methods that take no arguments and return nothing: only the outcome is kept.
Outcome MprisCalls::call(const QString& member, Clock::time_point until) {
    return await(send(kPlayerInterface, member, {}, until)).outcome;
}

// The two pending calls wait in ahead_ until rewind takes them. A second call before a rewind
// drops the first pair and sends a new one.
void MprisCalls::findTrackAhead(Clock::time_point until) {
    ahead_ = Ahead{sendGet(QStringLiteral("CanSeek"), until),
                   sendGet(QStringLiteral("Metadata"), until)};
}

// A value is read only when the player answered; an answer that is not a string is done but has no
// status.
Reading<Status> MprisCalls::status(Clock::time_point until) {
    const Reply r = await(sendGet(QStringLiteral("PlaybackStatus"), until));
    return {r.outcome, r.outcome == Outcome::done ? statusOf(r.value) : std::nullopt};
}

Reading<std::chrono::microseconds> MprisCalls::position(Clock::time_point until) {
    const Reply r = await(sendGet(QStringLiteral("Position"), until));
    return {r.outcome, r.outcome == Outcome::done ? positionOf(r.value) : std::nullopt};
}

Outcome MprisCalls::play(Clock::time_point until) {
    return call(QStringLiteral("Play"), until);
}

Outcome MprisCalls::pause(Clock::time_point until) {
    return call(QStringLiteral("Pause"), until);
}

Outcome MprisCalls::next(Clock::time_point until) {
    return call(QStringLiteral("Next"), until);
}

Outcome MprisCalls::previous(Clock::time_point until) {
    return call(QStringLiteral("Previous"), until);
}

// SetPosition(track, 0), not Seek: a negative Seek jumped forward on one player. Only where the
// player says it can seek and names its track.
Outcome MprisCalls::rewind(Clock::time_point until) {
    // Nothing was sent ahead, so the two reads are sent now and bounded by this rewind's own
    // deadline.
    if (!ahead_) {
        findTrackAhead(until);
    }
    const Reply seekable = await(ahead_->canSeek);
    const Reply metadata = await(ahead_->metadata);
    // Cleared, so that a later rewind asks afresh rather than reusing these answers.
    ahead_.reset();
    // The first failed read decides the outcome, CanSeek before Metadata. For example, CanSeek
    // done with Metadata gone gives gone.
    for (const Reply* r : {&seekable, &metadata}) {
        if (r->outcome != Outcome::done) {
            return r->outcome;
        }
    }
    const QString track = trackIdOf(metadata.value);
    // CanSeek must be a real boolean true: an integer 1 or a string "true" is refused, and so is a
    // track without a usable id.
    if (seekable.value.typeId() != QMetaType::Bool || !seekable.value.toBool() || track.isEmpty()) {
        return Outcome::refused;
    }
    // The position goes as a qlonglong, which QtDBus marshals as int64 ('x'), the type SetPosition
    // takes, together with the track as an object path.
    return await(send(kPlayerInterface, QStringLiteral("SetPosition"),
                      {QVariant::fromValue(QDBusObjectPath(track)),
                       QVariant::fromValue(qlonglong{0})},
                      until))
        .outcome;
}

// Sent without waiting for any answer and without a timeout, so nothing about the result is known
// here.
void MprisCalls::fire(const QString& member) {
    bus_.send(QDBusMessage::createMethodCall(owner_, kObjectPath, kPlayerInterface, member));
}

void MprisCalls::sendPlay() {
    fire(QStringLiteral("Play"));
}

void MprisCalls::sendPause() {
    fire(QStringLiteral("Pause"));
}

// Volume is read the same way as the status: a value only on an answer, and volumeOf decides
// whether the number counts.
Reading<double> MprisCalls::volume(Clock::time_point until) {
    const Reply r = await(sendGet(QStringLiteral("Volume"), until));
    return {r.outcome, r.outcome == Outcome::done ? volumeOf(r.value) : std::nullopt};
}

// The value is wrapped in a QDBusVariant because Properties.Set takes a variant; inside it the
// volume goes as a double.
Outcome MprisCalls::setVolume(double volume, Clock::time_point until) {
    return await(send(kProperties, QStringLiteral("Set"),
                      {kPlayerInterface, QStringLiteral("Volume"),
                       QVariant::fromValue(QDBusVariant(volume))},
                      until))
        .outcome;
}

}  // namespace seatrush::player::mpris
