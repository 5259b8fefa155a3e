#pragma once
// The Windows player: what the music is (choice.h), between the "Winamp v1.x" window and the
// media sessions, held for a game as game_hold.h says. Pure C++ over two narrow sources, so
// that the holding and the bounds are tested without Windows (tests/smtc).

#include "bounds.h"
#include "choice.h"
#include "game_hold.h"
#include "intent.h"
#include "outcome.h"
#include "player.h"
#include "start_bound.h"
#include "timing.h"

namespace seatrush::player::smtc {

// The "Winamp v1.x" window, driven exactly as ever: it looks its window up on every command.
class WinampSource {
  public:
    virtual ~WinampSource() = default;
    // Its status query, with the window's message bound (choice.h).
    virtual WinampAnswer ask() = 0;
    // The command's messages: gone when there is no window, timed out when it did not handle
    // them in time.
    virtual Outcome perform(Command command) = 0;
};

// The media sessions (transport.h).
class SessionSource {
  public:
    virtual ~SessionSource() = default;
    virtual Choice choose(WinampAnswer winamp, Clock::time_point until) = 0;
    virtual Outcome perform(Command command, const MusicIntent& intent, bool joins,
                            Clock::time_point until) = 0;
    virtual void release() = 0;
};

class ChoosingPlayer final : public Player {
  public:
    ChoosingPlayer(WinampSource& winamp, SessionSource& sessions, Timing& timing,
                   Bounds bounds = {})
        : winamp_(winamp), sessions_(sessions), timing_(timing), bounds_(bounds) {}

    void gameBegins() override;
    void gameEnds() override;
    void perform(Command command) override;

  private:
    // The music for this command: the game's, or a fresh choice.
    Choice lookUp(Clock::time_point ends, bool& joins, bool& windowUnanswered);
    Outcome carryOut(Command command, const Choice& music, bool joins, bool windowUnanswered,
                     Clock::time_point ends);

    WinampSource& winamp_;
    SessionSource& sessions_;
    Timing& timing_;
    const Bounds bounds_;
    MusicIntent intent_;
    StartBound start_;
    GameHold<Choice> hold_;
};

}  // namespace seatrush::player::smtc
