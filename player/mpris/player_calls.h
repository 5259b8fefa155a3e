#pragma once
// The calls to one MPRIS player within one word, on the window's thread: the only code that
// builds MPRIS messages. Every wait is one call bound at most, cut to what is left of the word;
// a player that misses a whole call bound, or leaves the bus, gets nothing more for the rest of
// the word.

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <optional>

#include "bounds.h"
#include "reply.h"

namespace seatrush::player::mpris {

using Clock = std::chrono::steady_clock;

// The PlaybackStatus of each of `owners`, in their order, all asked at once so that a hung
// player costs one wait, not one per player; each waits `timeout` at most. A player that does
// not answer in time reads as unreachable.
QList<Reading<QString>> statusesOf(QDBusConnection& bus, const QStringList& owners,
                                   std::chrono::milliseconds timeout);

class PlayerCalls {
  public:
    // Calls to `owner` (a unique connection name) until `wordEnds`.
    PlayerCalls(QDBusConnection bus, QString owner, Clock::time_point wordEnds, Bounds bounds);

    Outcome play();
    Outcome pause();
    Outcome next();
    Outcome previous();
    // SetPosition(track, 0): the track back to its top. SetPosition, not Seek: a negative Seek
    // jumped forward on one player.
    Outcome rewind(const QString& track);

    // Pause, and with it the two reads a rewind needs (CanSeek, Metadata), all sent at once: the
    // player answers them in order, and a slow one costs one wait. They may take the whole word:
    // a busy browser answers its first Pause after the call bound, and giving up on the track
    // then would leave the next game starting mid-track.
    struct Halted {
        Outcome pause = Outcome::outOfTime;
        QString track;  // the track to rewind, when the player can seek and names one
    };
    Halted pauseAndFindTrack();

    // PlaybackStatus, waiting `longest` at most (within the call bound and the word).
    Reading<QString> status(std::chrono::milliseconds longest);
    Reading<QString> status() { return status(bounds_.call); }

    // The volume as a fraction (1.0 is 100 %), and setting it.
    Reading<double> volume();
    Outcome setVolume(double volume);

    // What a wait for a status sends once more when the player still shows otherwise at the end.
    enum class Resend { play, pause };
    // Reads the status until it `shows` what a command meant, pausing between reads, for the
    // rest of the word: a reply may come before the player has acted (seen with mpv and VLC),
    // and a command may even be lost (VLC, right after another one). When the player still
    // shows otherwise at the word's end, `resend` goes once more, unanswered; when its status
    // cannot be read at all, there is nothing to go by. Returns whether it showed.
    bool waitForStatus(const std::function<bool(const QString&)>& shows, Resend resend);

    // Reads the volume until it is near `wanted`, for the rest of the word.
    void waitForVolume(double wanted);

    // The player left the bus during the word.
    [[nodiscard]] bool gone() const { return gone_; }

  private:
    struct Reply {
        Outcome outcome = Outcome::outOfTime;
        QVariant value;
    };
    struct Sent {
        std::optional<QDBusPendingCall> call;
        bool full = false;  // given the whole call bound, not cut by the word's end
    };

    Sent send(const QString& interface, const QString& member, const QVariantList& args,
              std::chrono::milliseconds longest);
    Reply await(const Sent& sent);
    Reply call(const QString& interface, const QString& member, const QVariantList& args = {});
    Sent sendGet(const QString& property, std::chrono::milliseconds longest);
    // Sent without waiting for the reply: the word's time is up.
    void fire(const QString& member);

    QDBusConnection bus_;
    QString owner_;
    Clock::time_point wordEnds_;
    Bounds bounds_;
    bool hung_ = false;  // missed a whole call bound, or gone
    bool gone_ = false;
};

}  // namespace seatrush::player::mpris
