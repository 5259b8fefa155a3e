#pragma once
// The Linux player: MPRIS2 over the D-Bus session bus, on the window's thread. onSessionBus()
// reaches the session bus in the background, and again whenever it has gone; tests build one
// on a connection and with bounds of their choosing. What each command means is in
// command_rules.h, which player a game's commands go to in game_hold.h and choice.h.
// One perform() is one command, with a bound of its own, the choice included.

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "bounds.h"
#include "bus_connector.h"
#include "game_hold.h"
#include "intent.h"
#include "name_watcher.h"
#include "outcome.h"
#include "player.h"
#include "start_bound.h"
#include "timing.h"

namespace seatrush::player::mpris {

class MprisPlayer final : public Player {
  public:
    // Talks to the players over `bus`, and follows the names on it from a thread of its own.
    explicit MprisPlayer(QDBusConnection bus, Bounds bounds = {});
    // The session bus, reached in the background: nothing here waits for it, beyond a first
    // command's one call bound while it is being reached. Until it answers there is no player.
    static std::unique_ptr<MprisPlayer> onSessionBus(Bounds bounds = {});
    ~MprisPlayer() override;
    MprisPlayer(const MprisPlayer&) = delete;
    MprisPlayer& operator=(const MprisPlayer&) = delete;

    void gameBegins() override;
    void gameEnds() override;
    void perform(Command command) override;

  private:
    explicit MprisPlayer(Bounds bounds);
    // The unique name of the player this command goes to (the game's, or a choice), or empty
    // when there is none.
    QString lookUp(Clock::time_point now, Clock::time_point ends, bool& joins);
    QString choose(Clock::time_point ends, bool& joins);
    Outcome carryOut(Command command, const QString& owner, Clock::time_point ends, bool joins);

    Bounds bounds_;
    SystemTiming timing_;
    NameWatcher names_;
    // Made after the names and gone before them: it hands them the bus.
    std::unique_ptr<BusConnector> connector_;
    std::optional<QDBusConnection> bus_;
    bool waitedForBus_ = false;
    MusicIntent intent_;
    GameHold<QString> hold_;  // the game's player, by unique name
    StartBound start_;
};

}  // namespace seatrush::player::mpris
