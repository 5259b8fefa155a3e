#pragma once
// The calls to one MPRIS player, on the window's thread: the only code that builds MPRIS
// messages. Each call waits for its answer until the time it is given; which time that is, is
// the command rules' (command_rules.h).

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <optional>

#include "player_calls.h"

namespace seatrush::player::mpris {

// The PlaybackStatus of each of `owners`, in their order, all asked at once so that a hung
// player costs one wait, not one per player; each waits `timeout` at most. A player that does
// not answer in time reads as timed out.
QList<Reading<Status>> statusesOf(QDBusConnection& bus, const QStringList& owners,
                                  std::chrono::milliseconds timeout);

class MprisCalls final : public PlayerCalls {
  public:
    // Calls to `owner`, a unique connection name.
    MprisCalls(QDBusConnection bus, QString owner);

    // Sends the two reads a rewind needs (CanSeek, Metadata) now, answered by `until`: a stop
    // sends them with its first call, so that a slow player answers them while it is asked the
    // rest and costs one wait, not three.
    void findTrackAhead(Clock::time_point until);

    Reading<Status> status(Clock::time_point until) override;
    Reading<std::chrono::microseconds> position(Clock::time_point until) override;
    Outcome play(Clock::time_point until) override;
    Outcome pause(Clock::time_point until) override;
    Outcome rewind(Clock::time_point until) override;
    Outcome next(Clock::time_point until) override;
    Outcome previous(Clock::time_point until) override;
    void sendPlay() override;
    void sendPause() override;
    Reading<double> volume(Clock::time_point until) override;
    Outcome setVolume(double volume, Clock::time_point until) override;

  private:
    struct Reply {
        Outcome outcome = Outcome::timedOut;
        QVariant value;
    };
    struct Ahead {
        QDBusPendingCall canSeek;
        QDBusPendingCall metadata;
    };

    QDBusPendingCall send(const QString& interface, const QString& member, const QVariantList& args,
                          Clock::time_point until);
    QDBusPendingCall sendGet(const QString& property, Clock::time_point until);
    static Reply await(QDBusPendingCall call);
    Outcome call(const QString& member, Clock::time_point until);
    void fire(const QString& member);

    QDBusConnection bus_;
    QString owner_;
    std::optional<Ahead> ahead_;
};

}  // namespace seatrush::player::mpris
