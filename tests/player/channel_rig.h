#pragma once
// The channel under test on a connection of its own to a private bus, so that a test peer can
// tell what this channel sent from what anything else did.

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <memory>

#include "channel_mpris.h"
#include "player_fixture.h"
#include "remote.h"

namespace seatrush::testsupport {

class ChannelRig {
  public:
    explicit ChannelRig(const PrivateBus& bus, MprisBounds bounds = {})
        : name_(QStringLiteral("seatrush-rig-%1").arg(++serial())),
          bus_(QDBusConnection::connectToBus(bus.address(), name_)),
          channel_(std::make_unique<MprisChannel>(bus_, bounds)),
          remote_(std::make_unique<PlayerRemote>(*channel_)) {}
    ~ChannelRig() {
        remote_.reset();
        channel_.reset();
        QDBusConnection::disconnectFromBus(name_);
    }
    ChannelRig(const ChannelRig&) = delete;
    ChannelRig& operator=(const ChannelRig&) = delete;

    MprisChannel& channel() { return *channel_; }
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
        channel_->gameBegins();
        send("stop");
        send("play");
        return t.elapsed();
    }
    // A game's end as the controller makes it.
    void end() {
        send("stop");
        channel_->gameEnds();
    }
    // The unique name the channel's commands come from.
    QString sender() const { return bus_.baseService(); }
    QStringList commandsTo(const MprisPeer& peer) const { return peer.commandsFrom(sender()); }

  private:
    static std::atomic<int>& serial() {
        static std::atomic<int> n{0};
        return n;
    }
    QString name_;
    QDBusConnection bus_;
    std::unique_ptr<MprisChannel> channel_;
    std::unique_ptr<PlayerRemote> remote_;
};

}  // namespace seatrush::testsupport
