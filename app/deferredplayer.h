#pragma once
// The player made once the window is on the screen, or at its first use if that comes first:
// the session bus is not needed for the first paint, and reaching it (a thread of its own, a
// connection) would take from the two cores the first paint waits on.

#include <functional>
#include <memory>
#include <utility>

#include "player.h"

namespace seatrush {

class DeferredPlayer final : public player::Player {
  public:
    using Maker = std::function<std::unique_ptr<player::Player>()>;
    explicit DeferredPlayer(Maker make) : make_(std::move(make)) {}

    // Makes the player now, unless it is there already.
    void makeNow() { (void)player(); }

    void gameBegins() override { player().gameBegins(); }
    void gameEnds() override { player().gameEnds(); }
    void perform(player::Command command) override { player().perform(command); }

  private:
    player::Player& player() {
        if (!player_) {
            player_ = make_();
        }
        return *player_;
    }

    Maker make_;
    std::unique_ptr<player::Player> player_;
};

}  // namespace seatrush
