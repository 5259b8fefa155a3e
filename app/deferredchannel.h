#pragma once
// The player channel made once the window is on the screen, or at its first use if that comes
// first: the session bus is not needed for the first paint, and reaching it (a thread of its
// own, a connection) would take from the two cores the first paint waits on.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "channel.h"

namespace seatrush {

class DeferredChannel final : public PlayerChannel {
  public:
    using Maker = std::function<std::unique_ptr<PlayerChannel>()>;
    explicit DeferredChannel(Maker make) : make_(std::move(make)) {}

    // Makes the channel now, unless it is there already.
    void makeNow() { (void)channel(); }

    void lookUp() override { channel().lookUp(); }
    void deliver(std::uint16_t commandId) override { channel().deliver(commandId); }
    void gameBegins() override { channel().gameBegins(); }
    void gameEnds() override { channel().gameEnds(); }

  private:
    PlayerChannel& channel() {
        if (!channel_) {
            channel_ = make_();
        }
        return *channel_;
    }

    Maker make_;
    std::unique_ptr<PlayerChannel> channel_;
};

}  // namespace seatrush
