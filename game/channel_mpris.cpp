#include "channel_mpris.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QMap>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "mpris_bus.h"
#include "remote.h"

namespace seatrush {

namespace {

using std::chrono::milliseconds;

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kPlay = QStringLiteral("Play");
const QString kPause = QStringLiteral("Pause");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// More players than this on one bus are not all asked at a choice: the first ones by name are.
constexpr qsizetype kMostCandidates = 256;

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

bool isGone(const QDBusMessage& reply) {
    const QDBusError::ErrorType t = QDBusError(reply).type();
    return t == QDBusError::ServiceUnknown || t == QDBusError::Disconnected;
}

QVariant unwrap(const QDBusMessage& reply) {
    QVariant first = reply.arguments().value(0);
    if (first.canConvert<QDBusVariant>()) {
        return qvariant_cast<QDBusVariant>(first).variant();
    }
    return first;
}

// A status that is a string; anything else counts as unreadable.
std::optional<QString> statusOf(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return v.toString();
}

int rank(const QString& status) {
    if (status == kPlaying) {
        return 0;
    }
    if (status == kPaused) {
        return 1;
    }
    return 2;
}

// The volume as a fraction (1.0 is 100 %), from a number of any D-Bus numeric type: a double
// as the standard says; an integer above 1 counts in percent (players that keep an integer
// volume count so), 0 and 1 as they are. NaN, infinities, strings and booleans are no volume.
std::optional<double> volumeOf(const QVariant& v) {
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
    if (id.canConvert<QDBusObjectPath>() && id.typeId() == qMetaTypeId<QDBusObjectPath>()) {
        path = qvariant_cast<QDBusObjectPath>(id).path();
    } else if (id.typeId() == QMetaType::QString) {
        path = id.toString();  // some players send the path as a string
    }
    return isObjectPath(path) && path != kNoTrack ? path : QString();
}

}  // namespace

MprisChannel::MprisChannel(QDBusConnection bus, MprisBounds bounds)
    : MprisChannel(std::make_unique<mpris::NameBook>(std::move(bus)), bounds) {}

MprisChannel::MprisChannel(std::unique_ptr<mpris::NameBook> book, MprisBounds bounds)
    : book_(std::move(book)), bounds_(bounds) {}

std::unique_ptr<MprisChannel> MprisChannel::onSessionBus(MprisBounds bounds) {
    return std::unique_ptr<MprisChannel>(new MprisChannel(mpris::NameBook::onSessionBus(), bounds));
}

MprisChannel::~MprisChannel() = default;

void MprisChannel::gameBegins() {
    inGame_ = true;
    held_.clear();  // each game chooses afresh
    wantPlaying_ = false;
    startEnds_ = Clock::now() + bounds_.start;
}

void MprisChannel::gameEnds() {
    inGame_ = false;
    held_.clear();
}

void MprisChannel::lookUp() {
    target_.clear();
    hung_ = false;
    const Clock::time_point now = Clock::now();
    wordEnds_ = now + bounds_.command;
    if (inGame_ && now < startEnds_) {
        wordEnds_ = std::min(wordEnds_, startEnds_);
    }
    const Clock::time_point oneCall = std::min(wordEnds_, now + bounds_.call);

    if (!bus_) {
        // Only the first word waits, and only while the bus is first being reached.
        bus_ = book_->bus(waitedForBus_ ? now : oneCall);
        waitedForBus_ = true;
        if (!bus_) {
            return;
        }
    }
    if (!bus_->isConnected()) {
        return;
    }
    if (inGame_ && !held_.isEmpty()) {
        if (book_->ownsAName(held_, oneCall)) {
            target_ = held_;
            return;
        }
        held_.clear();  // it left the bus, or another process took its name
    }
    target_ = choose();
    if (inGame_) {
        held_ = target_;
    }
}

QString MprisChannel::choose() {
    const Clock::time_point now = Clock::now();
    const QMap<QString, QString> names = book_->names(std::min(wordEnds_, now + bounds_.call));

    // One player may own several names (VLC adds ".instance<pid>"): it is one player, known by
    // its unique connection name, and listed under the first of its names.
    QMap<QString, QString> firstNameByOwner;
    QList<std::pair<QString, QString>> candidates;  // (first name, owner), in name order
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (!firstNameByOwner.contains(it.value())) {
            firstNameByOwner.insert(it.value(), it.key());
            candidates.append({it.key(), it.value()});
            if (candidates.size() == kMostCandidates) {
                break;
            }
        }
    }

    // Asked all at once, so a hung player costs one call bound, not one per player.
    const auto left = std::chrono::duration_cast<milliseconds>(wordEnds_ - Clock::now());
    const int timeout = static_cast<int>(std::min(left, bounds_.call).count());
    if (timeout <= 0) {
        return {};
    }
    QList<QDBusPendingCall> asked;
    for (const auto& [name, owner] : std::as_const(candidates)) {
        asked.append(bus_->asyncCall(statusQuery(owner), timeout));
    }
    QString best;
    int bestRank = 4;
    for (qsizetype i = 0; i < asked.size(); ++i) {
        asked[i].waitForFinished();
        const QDBusMessage reply = asked[i].reply();
        int r = 3;  // there, but its status cannot be read
        if (reply.type() == QDBusMessage::ReplyMessage) {
            if (const auto status = statusOf(unwrap(reply))) {
                r = rank(*status);
            }
        } else if (isUnreachable(reply)) {
            continue;  // a player that does not answer would not obey either
        }
        if (r < bestRank) {  // candidates are in name order: the first of equals stays
            best = candidates[i].second;
            bestRank = r;
        }
    }
    return best;
}

void MprisChannel::deliver(std::uint16_t commandId) {
    switch (commandId) {
        case command_id::stop:
            wantPlaying_ = false;
            if (reachable()) {
                halt();
            }
            break;
        case command_id::play:
            wantPlaying_ = true;
            if (reachable()) {
                play();
            }
            break;
        case command_id::pause:
            if (!inGame_) {
                if (reachable()) {
                    togglePause();
                }
                break;
            }
            // The game's phase turns whether or not a player hears it.
            wantPlaying_ = !wantPlaying_;
            if (reachable()) {
                wantPlaying_ ? resumeMusic() : pauseMusic();
            }
            break;
        case command_id::next:
            if (reachable()) {
                callPlayer(kPlayerInterface, QStringLiteral("Next"));
            }
            break;
        case command_id::prev:
            if (reachable()) {
                callPlayer(kPlayerInterface, QStringLiteral("Previous"));
            }
            break;
        case command_id::volup:
            if (reachable()) {
                stepVolume(bounds_.volumeStep);
            }
            break;
        case command_id::voldown:
            if (reachable()) {
                stepVolume(-bounds_.volumeStep);
            }
            break;
        default:
            break;
    }
}

bool MprisChannel::reachable() const {
    return !target_.isEmpty() && !hung_ && Clock::now() < wordEnds_;
}

MprisChannel::Sent MprisChannel::send(const QString& interface, const QString& member,
                                      const QVariantList& args, milliseconds longest) {
    Sent sent;
    const auto left = std::chrono::duration_cast<milliseconds>(wordEnds_ - Clock::now());
    if (hung_ || target_.isEmpty() || left.count() <= 0) {
        return sent;
    }
    const milliseconds timeout = std::min(left, longest);
    sent.full = timeout >= bounds_.call;
    QDBusMessage msg = QDBusMessage::createMethodCall(target_, kObjectPath, interface, member);
    msg.setArguments(args);
    sent.call = bus_->asyncCall(msg, std::max(1, static_cast<int>(timeout.count())));
    return sent;
}

MprisChannel::Sent MprisChannel::send(const QString& interface, const QString& member,
                                      const QVariantList& args) {
    return send(interface, member, args, bounds_.call);
}

MprisChannel::Reply MprisChannel::await(const Sent& sent) {
    Reply result;
    if (!sent.call) {
        return result;
    }
    QDBusPendingCall call = *sent.call;
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        result.ok = true;
        result.value = unwrap(reply);
    } else if (isGone(reply)) {
        result.unreachable = true;
        hung_ = true;
        if (target_ == held_) {
            held_.clear();  // the next word chooses again
        }
    } else if (isUnreachable(reply)) {
        // Only a whole call bound without an answer makes the player hung for this word; a wait
        // that the word's end cut short says nothing about it.
        result.unreachable = sent.full;
        hung_ = hung_ || sent.full;
    } else {
        result.error = true;
    }
    return result;
}

MprisChannel::Reply MprisChannel::callPlayer(const QString& interface, const QString& member,
                                             const QVariantList& args) {
    return await(send(interface, member, args));
}

MprisChannel::Reply MprisChannel::readProperty(const QString& property) {
    return callPlayer(kProperties, QStringLiteral("Get"), {kPlayerInterface, property});
}

// Sent without waiting for the reply: the word's time is up.
void MprisChannel::fire(const QString& member) {
    if (!hung_ && !target_.isEmpty()) {
        bus_->send(QDBusMessage::createMethodCall(target_, kObjectPath, kPlayerInterface, member));
    }
}

// A reply may come before the player has acted (seen with mpv and VLC), and a command may even
// be lost (VLC, right after another one): the command counts as handled once the player's own
// status shows it. When the player still shows otherwise at the word's end, `resend` is sent
// once more; when its status cannot be read at all, there is nothing to go by.
bool MprisChannel::confirm(const std::function<bool(const QString&)>& shows,
                           const QString& resend) {
    bool seenOtherwise = false;
    for (;;) {
        const Reply r = readProperty(QStringLiteral("PlaybackStatus"));
        const std::optional<QString> status = r.ok ? statusOf(r.value) : std::nullopt;
        if (status && shows(*status)) {
            return true;
        }
        if (r.error || (r.ok && !status)) {
            return false;  // a status that cannot be read
        }
        seenOtherwise = seenOtherwise || status.has_value();
        // Out of time: the last read was cut short, or no time is left for another.
        if (!status || Clock::now() + bounds_.poll >= wordEnds_) {
            if (seenOtherwise) {
                fire(resend);
            }
            return false;
        }
        std::this_thread::sleep_for(bounds_.poll);
    }
}

void MprisChannel::halt() {
    // All three at once: the player answers them in order, and a slow one costs one wait. They
    // may take the whole word: a busy browser answers its first Pause after the call bound, and
    // giving up on the track's answers then would leave the next game starting mid-track.
    const Sent pause = send(kPlayerInterface, kPause, {}, bounds_.command);
    const Sent canSeek = send(kProperties, QStringLiteral("Get"),
                              {kPlayerInterface, QStringLiteral("CanSeek")}, bounds_.command);
    const Sent metadata = send(kProperties, QStringLiteral("Get"),
                               {kPlayerInterface, QStringLiteral("Metadata")}, bounds_.command);
    const Reply paused = await(pause);
    const Reply seekable = await(canSeek);
    const Reply track = await(metadata);
    if (paused.unreachable) {
        return;
    }
    // SetPosition, not Seek: a negative Seek jumped forward on one player.
    if (seekable.ok && seekable.value.typeId() == QMetaType::Bool && seekable.value.toBool() &&
        track.ok) {
        const QString id = trackIdOf(track.value);
        if (!id.isEmpty()) {
            callPlayer(
                kPlayerInterface, QStringLiteral("SetPosition"),
                {QVariant::fromValue(QDBusObjectPath(id)), QVariant::fromValue(qlonglong{0})});
        }
    }
    confirm([](const QString& s) { return s != kPlaying; }, kPause);
}

void MprisChannel::play() {
    const Reply r = callPlayer(kPlayerInterface, kPlay);
    if (r.ok) {
        confirm([](const QString& s) { return s == kPlaying; }, kPlay);
    }
}

void MprisChannel::pauseMusic() {
    // Pause on a paused or stopped player changes nothing: no need to ask first.
    if (callPlayer(kPlayerInterface, kPause).ok) {
        confirm([](const QString& s) { return s != kPlaying; }, kPause);
    }
}

void MprisChannel::resumeMusic() {
    // Play on a playing player restarts its track on some players: skipped when the status says
    // so. The question gets a third of a call bound; without an answer the Play goes anyway.
    const Reply now =
        await(send(kProperties, QStringLiteral("Get"),
                   {kPlayerInterface, QStringLiteral("PlaybackStatus")}, bounds_.call / 3));
    if (now.ok && statusOf(now.value) == kPlaying) {
        return;
    }
    play();
}

// Outside a game there is no phase to go by. PlayPause is not used: it starts a stopped player,
// and "pause" must not.
void MprisChannel::togglePause() {
    const Reply status = readProperty(QStringLiteral("PlaybackStatus"));
    const std::optional<QString> s = status.ok ? statusOf(status.value) : std::nullopt;
    if (s == kPlaying) {
        pauseMusic();
    } else if (s == kPaused) {
        play();
    }
}

void MprisChannel::stepVolume(double delta) {
    const Reply now = readProperty(QStringLiteral("Volume"));
    const std::optional<double> volume = now.ok ? volumeOf(now.value) : std::nullopt;
    if (!volume) {
        return;  // no number, or NaN or infinite: nothing to step from
    }
    // Players take values past the ends and report them back (Audacious does): keep to 0..1.
    const double wanted = std::clamp(*volume + delta, 0.0, 1.0);
    const Reply set = callPlayer(
        kProperties, QStringLiteral("Set"),
        {kPlayerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(wanted))});
    if (!set.ok) {
        return;
    }
    // Players round to their own steps (whole percents, floats): half a step away is close.
    const double tolerance = std::abs(bounds_.volumeStep) / 2;
    for (;;) {
        const Reply r = readProperty(QStringLiteral("Volume"));
        const std::optional<double> v = r.ok ? volumeOf(r.value) : std::nullopt;
        if (!v || std::abs(*v - wanted) < tolerance || Clock::now() + bounds_.poll >= wordEnds_) {
            return;
        }
        std::this_thread::sleep_for(bounds_.poll);
    }
}

std::unique_ptr<PlayerChannel> makePlatformChannel() {
    return MprisChannel::onSessionBus();
}

}  // namespace seatrush
