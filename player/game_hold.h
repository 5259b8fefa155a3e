#pragma once
// Which player a game's commands go to, the same on every platform: chosen at the game's first
// command and held until its end. The game's player that goes away is replaced at the next
// command by the same order of choice; a player chosen after the game's first command (a
// replacement, or the first one found) joins a game under way, so it is brought to what the
// game means rather than started from the top (CommandRun). Outside a game every command
// chooses afresh and nothing is held.

#include <optional>

namespace seatrush::player {

template <class Choice>
class GameHold {
  public:
    void gameBegins() {
        held_.reset();
        inGame_ = true;
        begun_ = false;
    }
    void gameEnds() {
        held_.reset();
        inGame_ = false;
    }

    // The game's player, once chosen and while it is there.
    [[nodiscard]] const std::optional<Choice>& held() const { return held_; }

    // The player chosen for the command at hand; returns whether it joins a game under way.
    bool chosen(const Choice& choice) {
        if (!inGame_) {
            return false;
        }
        held_ = choice;
        return begun_;
    }
    // A command of the game has been carried out (or found nothing to go to).
    void commandDone() { begun_ = begun_ || inGame_; }
    // The game's player has gone: the next command chooses again.
    void lost() { held_.reset(); }

  private:
    std::optional<Choice> held_;
    bool inGame_ = false;
    bool begun_ = false;
};

}  // namespace seatrush::player
