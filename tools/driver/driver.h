#pragma once
// The platform-free heart of the headless driver: it binds the real GameController to a
// printer of its effects, the player remote and the loop's timer, and turns lines of input
// into the game's inputs.

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "controller.h"
#include "loop.h"
#include "player.h"
#include "remote.h"

namespace seatrush::driver {

enum class Command { start, stop, other };

// Only the exact words count, as a user would type them; anything else is Command::other.
Command parseCommand(std::string_view line);

// Splits a byte stream into lines. A "\r" before "\n" is dropped, so CRLF input works too.
class LineSplitter {
  public:
    // Longer lines are cut to this many bytes: they cannot be a command anyway, and memory
    // stays bounded whatever arrives on the input.
    static constexpr std::size_t kMaxLine = 1024;

    using LineFn = std::function<void(std::string_view)>;
    void feed(std::string_view bytes, const LineFn& onLine);
    // The end of input: an unterminated last line still counts.
    void finish(const LineFn& onLine);

  private:
    void emitLine(const LineFn& onLine);
    std::string pending_;
    bool started_ = false;  // pending_ holds a line begun but not ended
};

// The game's view of its timer on top of a raw TimerPort: it runs from creation; turning it on
// while it runs leaves the rhythm alone, turning it on while it is off starts a fresh interval.
class TickTimer {
  public:
    explicit TickTimer(TimerPort& port);
    void on();
    void off();
    [[nodiscard]] bool running() const { return running_; }

  private:
    TimerPort& port_;
    bool running_ = false;
};

class Driver final : public LoopClient, private GameEffects, private DrawSource {
  public:
    using Clock = std::chrono::steady_clock;

    // Prints to out (one line per input and effect) and err (ignored input); the game's words
    // reach `player` through the remote. Creation happens here: the timer starts and the
    // controller's creation handler runs. Every reference must outlive the driver.
    Driver(std::ostream& out, std::ostream& err, TimerPort& timer, player::Player& player,
           DrawSource& draws);

    void input(std::string_view bytes) override;
    void inputEnded() override;
    void tick() override;

    [[nodiscard]] const GameController& controller() const { return game_; }
    [[nodiscard]] const TickTimer& timer() const { return timer_; }

  private:
    // The pressed control handed to the controller as Sender.
    struct Button {
        const char* name;
    };

    void line(std::string_view text);
    void print(std::string_view what);

    void send(std::string_view word) override;
    void showCountdown() override;
    void hideCountdown() override;
    void setCountdown(int n) override;
    void hidePressed(Sender sender) override;
    void showStart() override;
    void showStop() override;
    void timerOn() override;
    void timerOff() override;
    void repaint() override;
    void gameBegins() override;
    void gameEnds() override;

    // The draws pass through here so that each one is printed.
    void seed() override;
    int draw(int count) override;

    std::ostream& out_;
    std::ostream& err_;
    PlayerRemote remote_;
    DrawSource& draws_;
    Clock::time_point started_;
    Button startButton_{"start"};
    Button stopButton_{"stop"};
    LineSplitter lines_;
    TickTimer timer_;
    GameController game_;
};

}  // namespace seatrush::driver
