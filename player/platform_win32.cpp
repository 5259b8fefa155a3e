// The player on Windows: a "Winamp v1.x" window or one of the system's media sessions,
// whichever is the music at a game's start (smtc/chooser.h). The sessions' worker starts with
// the player, which the program makes once its window has been painted.

#include <memory>
#include <optional>

#include "chooser.h"
#include "player.h"
#include "transport.h"
#include "winamp_window.h"

namespace seatrush::player {

namespace {

class Winamp final : public smtc::WinampSource {
  public:
    smtc::WinampAnswer ask() override {
        winamp::WinampWindow window = winamp::WinampWindow::find();
        if (!window.found()) {
            return smtc::WinampAnswer::absent;
        }
        const std::optional<LRESULT> status = window.askStatus();
        if (!status) {
            return smtc::WinampAnswer::unanswered;
        }
        return *status == winamp::kStatusPlaying ? smtc::WinampAnswer::playing
                                                 : smtc::WinampAnswer::notPlaying;
    }
    // Looked up afresh for every command, exactly as ever.
    Outcome perform(Command command) override {
        winamp::WinampWindow window = winamp::WinampWindow::find();
        if (!window.found()) {
            return Outcome::gone;
        }
        return window.perform(command) ? Outcome::done : Outcome::timedOut;
    }
};

class Sessions final : public smtc::SessionSource {
  public:
    Sessions() { transport_.start(); }
    smtc::Choice choose(smtc::WinampAnswer winamp, smtc::Clock::time_point until) override {
        return transport_.choose(winamp, until);
    }
    Outcome perform(Command command, const MusicIntent& intent, bool joins,
                    smtc::Clock::time_point until) override {
        return transport_.perform(command, intent, joins, until);
    }
    void release() override { transport_.release(); }

  private:
    smtc::SessionTransport transport_;
};

class WindowsPlayer final : public Player {
  public:
    void gameBegins() override { chooser_.gameBegins(); }
    void gameEnds() override { chooser_.gameEnds(); }
    void perform(Command command) override { chooser_.perform(command); }

  private:
    Winamp winamp_;
    Sessions sessions_;
    SystemTiming timing_;
    smtc::ChoosingPlayer chooser_{winamp_, sessions_, timing_};
};

}  // namespace

std::unique_ptr<Player> makePlatformPlayer() {
    return std::make_unique<WindowsPlayer>();
}

}  // namespace seatrush::player
