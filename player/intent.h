#pragma once
// What the game means the music to do, followed from its own commands: within a game, the
// start's stop and play leave it playing and each pause turns it round, and the play after a
// stop starts the track from its top. Outside a game there is no intent, and a pause can only
// go by what the player says.

#include "player.h"

namespace seatrush::player {

class MusicIntent {
  public:
    void gameBegins() {
        inGame_ = true;
        playing_ = false;
        atTop_ = false;
    }
    void gameEnds() { inGame_ = false; }

    // Follows one command, before it is performed.
    void follow(Command command) {
        fromTheTop_ = false;
        if (!inGame_) {
            return;
        }
        switch (command) {
            case Command::stop:
                playing_ = false;
                atTop_ = true;
                break;
            case Command::play:
                playing_ = true;
                fromTheTop_ = atTop_;
                atTop_ = false;
                break;
            case Command::pause:
                playing_ = !playing_;
                atTop_ = false;
                break;
            default:
                break;
        }
    }

    [[nodiscard]] bool inGame() const { return inGame_; }
    // Within a game: whether the music should be playing after the command just followed.
    [[nodiscard]] bool wantsPlaying() const { return playing_; }
    // Within a game: whether the command just followed is the play that starts the music from
    // the top (the start's, or the first music after a wait).
    [[nodiscard]] bool startsFromTheTop() const { return fromTheTop_; }

  private:
    bool inGame_ = false;
    bool playing_ = false;
    bool atTop_ = false;  // a stop has been followed, and no play or pause since
    bool fromTheTop_ = false;
};

}  // namespace seatrush::player
