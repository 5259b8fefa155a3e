#pragma once
// The Linux player channel: MPRIS2 over the D-Bus session bus. makePlatformChannel() builds one
// on the session bus with the default bounds; tests build one on a bus and with bounds of their
// choosing.

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>

#include "channel.h"

namespace seatrush {

// The window waits on these, on the one UI thread, with ticks of 1000 ms. A game start sends two
// words in one tick, so two words must fit well inside a tick even against a bad player.
struct MprisBounds {
    using ms = std::chrono::milliseconds;
    // Longest wait for any one D-Bus reply, from the bus daemon or a player. A local player
    // answers in well under a millisecond; one that has not answered by then is taken as hung
    // and is not called again until the next lookUp(), so a hung player costs a word about this
    // much (a start: two of these), however many messages the word has.
    ms call{150};
    // Longest time one delivered command may take: its calls and the wait for the player's
    // PlaybackStatus (or Volume) to show the effect. Some players reply before they act; a
    // start's two words stay under 1000 ms even when both wait the whole time.
    ms command{400};
    // Pause between two reads of the player's state while waiting for the effect.
    ms poll{5};
    // The chosen player is kept while words come at least this often. Inside a game the longest
    // silence is a music stretch of 24 ticks; 60 s leaves room for late ticks, and a game
    // started a minute after the last word chooses afresh.
    ms hold{60'000};
    // One volume message moves the volume by this much (1.0 is 100 %).
    double volumeStep = 0.05;
};

class MprisChannel final : public PlayerChannel {
  public:
    explicit MprisChannel(QDBusConnection bus, MprisBounds bounds = {});

    void lookUp() override;
    void deliver(std::uint16_t commandId) override;

  private:
    using Clock = std::chrono::steady_clock;

    struct Reply {
        bool ok = false;
        bool unreachable = false;  // no answer in time, or the player left the bus
        QVariant value;
    };

    QString chooseFresh(const QMap<QString, QString>& firstNameByOwner);
    Reply callPlayer(const QString& interface, const QString& member, const QVariantList& args,
                     Clock::time_point deadline);
    Reply readProperty(const QString& property, Clock::time_point deadline);
    bool waitFor(const QString& property, const std::function<bool(const QVariant&)>& done,
                 Clock::time_point deadline);
    void transport(const QString& member, const char* expectedStatus, Clock::time_point deadline);
    void togglePause(Clock::time_point deadline);
    void stepVolume(double delta, Clock::time_point deadline);

    QDBusConnection bus_;
    MprisBounds bounds_;
    QString held_;    // the player a game is using, by unique name
    QString target_;  // where this call's commands go: held_, or empty
    bool hung_ = false;
    Clock::time_point lastCall_{};
};

}  // namespace seatrush
