#pragma once
// The MPRIS player under test on a connection of its own to a private bus, so that a test peer
// can tell what this player sent from what anything else did.

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <memory>

#include "mpris_player.h"
#include "player_fixture.h"
#include "remote.h"

namespace seatrush::testsupport {

class PlayerRig {
  public:
    explicit PlayerRig(const PrivateBus& bus, player::mpris::Bounds bounds = {})
        : name_(QStringLiteral("seatrush-rig-%1").arg(++serial())),
          bus_(QDBusConnection::connectToBus(bus.address(), name_)),
          player_(std::make_unique<player::mpris::MprisPlayer>(bus_, bounds)),
          remote_(std::make_unique<PlayerRemote>(*player_)) {}
    ~PlayerRig() {
        remote_.reset();
        player_.reset();
        QDBusConnection::disconnectFromBus(name_);
    }
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    void send(const char* word) { remote_->controlwinamp(word); }
    qint64 timed(const char* word) {
        QElapsedTimer t;
        t.start();
        send(word);
        return t.elapsed();
    }
    // A game's start as the controller makes it; returns its milliseconds.
    qint64 start() {
        QElapsedTimer t;
        t.start();
        remote_->gameBegins();
        send("stop");
        send("play");
        return t.elapsed();
    }
    // A game's end as the controller makes it.
    void end() {
        send("stop");
        remote_->gameEnds();
    }
    // The unique name the player's commands come from.
    QString sender() const { return bus_.baseService(); }
    QStringList commandsTo(const MprisPeer& peer) const { return peer.commandsFrom(sender()); }

  private:
    static std::atomic<int>& serial() {
        static std::atomic<int> n{0};
        return n;
    }
    QString name_;
    QDBusConnection bus_;
    std::unique_ptr<player::mpris::MprisPlayer> player_;
    std::unique_ptr<PlayerRemote> remote_;
};

}  // namespace seatrush::testsupport
