#pragma once
// The Windows player: at a game's first word it chooses what the music is (choice.h) between
// the "Winamp v1.x" window and the media sessions, and holds that choice until the game's end.
// Outside a game every word chooses afresh. Pure C++ over two narrow sources, so that the
// holding and the bounds are tested without Windows (tests/smtc).

#include "bounds.h"
#include "choice.h"
#include "intent.h"
#include "player.h"
#include "session.h"
#include "start_bound.h"

namespace seatrush::player::smtc {

// The "Winamp v1.x" window, driven exactly as ever: it looks its window up on every word.
class WinampSource {
  public:
    virtual ~WinampSource() = default;
    // Its status query, with the commands' bound (choice.h).
    virtual WinampAnswer ask() = 0;
    virtual void perform(Command command) = 0;
};

// The media sessions (transport.h).
class SessionSource {
  public:
    virtual ~SessionSource() = default;
    virtual Choice choose(WinampAnswer winamp, Clock::time_point until) = 0;
    virtual void perform(Command command, const MusicIntent& intent, Clock::time_point until) = 0;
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
    Choice choose(WinampAnswer winamp, Clock::time_point until);
    bool chooseAgain();

    WinampSource& winamp_;
    SessionSource& sessions_;
    Timing& timing_;
    const Bounds bounds_;
    MusicIntent intent_;
    StartBound start_;
    std::optional<Choice> held_;  // within a game, once its first word has chosen
};

}  // namespace seatrush::player::smtc
