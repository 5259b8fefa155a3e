#pragma once
// The Linux player: MPRIS2 over the D-Bus session bus, on the window's thread. onSessionBus()
// reaches the session bus in the background; tests build one on a connection and with bounds
// of their choosing. What each command means is in commands.h.
//
// The player is chosen at a game's first word and kept until its end, or until it leaves the
// bus or loses its name to another (choice.h says how it is chosen). Outside a game every word
// chooses afresh. One perform() is one word, with a bound of its own, the choice included.

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "bounds.h"
#include "bus_connector.h"
#include "intent.h"
#include "name_watcher.h"
#include "player.h"
#include "start_bound.h"

namespace seatrush::player::mpris {

class MprisPlayer final : public Player {
  public:
    // Talks to the players over `bus`, and follows the names on it from a thread of its own.
    explicit MprisPlayer(QDBusConnection bus, Bounds bounds = {});
    // The session bus, reached in the background: nothing here waits for it, beyond a first
    // word's one call bound while it is being reached. Until it answers there is no player.
    static std::unique_ptr<MprisPlayer> onSessionBus(Bounds bounds = {});
    ~MprisPlayer() override;
    MprisPlayer(const MprisPlayer&) = delete;
    MprisPlayer& operator=(const MprisPlayer&) = delete;

    void gameBegins() override;
    void gameEnds() override;
    void perform(Command command) override;

  private:
    using Clock = std::chrono::steady_clock;

    explicit MprisPlayer(Bounds bounds);
    // The unique name of the player this word goes to, or empty when there is none.
    QString lookUp(Clock::time_point now, Clock::time_point wordEnds);
    QString choose(Clock::time_point wordEnds);

    Bounds bounds_;
    NameWatcher names_;
    // Made after the names and gone before them: it hands them the bus.
    std::unique_ptr<BusConnector> connector_;
    std::optional<QDBusConnection> bus_;
    bool waitedForBus_ = false;
    MusicIntent intent_;
    QString held_;  // within a game: its player, by unique name, once chosen
    StartBound start_;
};

}  // namespace seatrush::player::mpris
