#pragma once
// The rules of musical chairs: phases, one-second ticks, the random stretch of music and the
// pause countdown, shaped by the host's settings. Plain C++ with no toolkit: the window, the
// headless driver and the tests all bind the same logic through GameEffects.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>

#include "settings.h"

namespace seatrush {

// waiting: started, the player halted, the first music not yet played.
enum class Phase : std::int32_t { idle = 0, playing = 1, paused = 2, waiting = 3 };

// The object that raised an input; the start and stop handlers hide it. Opaque to the game.
using Sender = void*;

// What the controller does to the world, one call per effect, in the order the rules give.
class GameEffects {
  public:
    virtual ~GameEffects() = default;
    // Hands a command word to the player remote; returns once the player has handled it
    // (or at once when no player is there).
    virtual void send(std::string_view word) = 0;
    virtual void showCountdown() = 0;
    virtual void hideCountdown() = 0;
    virtual void setCountdown(int n) = 0;
    virtual void hidePressed(Sender sender) = 0;
    virtual void showStart() = 0;
    virtual void showStop() = 0;
    // Turning the timer on while it runs must leave its rhythm alone.
    virtual void timerOn() = 0;
    virtual void timerOff() = 0;
    // Repaints the whole window at once, before the handler goes on.
    virtual void repaint() = 0;
    // The sign that the countdown is held, shown while it is and hidden when it goes on or the
    // game stops. Only a hold shows it.
    virtual void showHeld() {}
    virtual void hideHeld() {}
    // Where a game begins (before the start's first word) and ends (after the stop's word):
    // told to the player, which may hold its choice of player in between.
    virtual void gameBegins() {}
    virtual void gameEnds() {}
    // The wait before the first music, in whole seconds left (never 0), and its end.
    virtual void showWait(int /*secondsLeft*/) {}
    virtual void hideWait() {}
};

// The one random number of the game: a whole number spread uniformly over 0..count-1, where
// count is how many lengths a stretch may take (15 for the 10 to 24 s of the defaults).
class DrawSource {
  public:
    virtual ~DrawSource() = default;
    virtual void seed() = 0;
    virtual int draw(int count) = 0;
};

// The real draws: seeded once from a clock reading, so each run gives other lengths.
class ClockSeededDraws final : public DrawSource {
  public:
    void seed() override;
    int draw(int count) override;

  private:
    std::mt19937 engine_{};
};

class GameController {
  public:
    // Both references must outlive the controller.
    GameController(GameEffects& effects, DrawSource& draws);

    // Creation: phase := idle, then the window's own share (double buffering), then the seed.
    void formCreate(const std::function<void()>& windowShare = {});
    void startClick(Sender sender);
    void stopClick(Sender sender);
    void tick();
    // The host's hold during a pause, for as long as it takes to take a chair away: the
    // countdown stays where it stands, no tick counts and nothing is sent. Outside a pause, or
    // while already held, nothing happens.
    void holdCountdown();
    // Goes on from the digit that was showing: the timer starts a fresh interval, so that digit
    // stays its full second, then the rest of the countdown and the resume come as usual. Only
    // while held.
    void continueCountdown();
    // Takes effect from the next stretch or pause (the delay from the next start); the one
    // under way keeps its length. Values out of range are brought into it.
    void setSettings(const GameSettings& settings);
    [[nodiscard]] const GameSettings& settings() const { return settings_; }

    [[nodiscard]] Phase phase() const { return phase_; }
    [[nodiscard]] bool held() const { return held_; }
    [[nodiscard]] std::int32_t ticksLeft() const { return ticks_left_; }

  private:
    [[nodiscard]] std::int32_t drawStretch();
    void playFirstMusic();

    GameEffects& fx_;
    DrawSource& draws_;
    GameSettings settings_;
    bool waitAfterThisPause_ = false;  // the setting as it was when the pause began
    Phase phase_ = Phase::idle;
    std::int32_t ticks_left_ = 0;
    bool held_ = false;  // only ever true in paused
};

}  // namespace seatrush
