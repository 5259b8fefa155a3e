#pragma once
// What the game means the music to do, followed from its own commands: within a game, the
// start's stop and play leave it playing and each pause turns it round. Outside a game there
// is no intent, and a pause can only go by what the player says.

#include "player.h"

namespace seatrush::player {

class MusicIntent {
  public:
    void gameBegins() {
        inGame_ = true;
        playing_ = false;
    }
    void gameEnds() { inGame_ = false; }

    // Follows one command, before it is performed.
    void follow(Command command) {
        if (!inGame_) {
            return;
        }
        switch (command) {
            case Command::stop:
                playing_ = false;
                break;
            case Command::play:
                playing_ = true;
                break;
            case Command::pause:
                playing_ = !playing_;
                break;
            default:
                break;
        }
    }

    [[nodiscard]] bool inGame() const { return inGame_; }
    // Within a game: whether the music should be playing after the command just followed.
    [[nodiscard]] bool wantsPlaying() const { return playing_; }

  private:
    bool inGame_ = false;
    bool playing_ = false;
};

}  // namespace seatrush::player
