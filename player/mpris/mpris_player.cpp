// The MPRIS player's words, on the window's thread.

#include "mpris_player.h"

#include <algorithm>
#include <utility>

#include "choice.h"
#include "commands.h"
#include "player_calls.h"

namespace seatrush::player::mpris {

MprisPlayer::MprisPlayer(Bounds bounds) : bounds_(bounds) {}

MprisPlayer::MprisPlayer(QDBusConnection bus, Bounds bounds) : MprisPlayer(bounds) {
    names_.attempted(std::move(bus));
}

std::unique_ptr<MprisPlayer> MprisPlayer::onSessionBus(Bounds bounds) {
    std::unique_ptr<MprisPlayer> player(new MprisPlayer(bounds));
    NameWatcher* names = &player->names_;
    player->connector_ = std::make_unique<BusConnector>(
        [names](std::optional<QDBusConnection> bus) { names->attempted(std::move(bus)); });
    return player;
}

MprisPlayer::~MprisPlayer() {
    connector_.reset();  // tells the names nothing more
}

void MprisPlayer::gameBegins() {
    intent_.gameBegins();
    held_.clear();  // each game chooses afresh
    start_.gameBegins(Clock::now(), bounds_.start);
}

void MprisPlayer::gameEnds() {
    intent_.gameEnds();
    start_.gameEnds();
    held_.clear();
}

void MprisPlayer::perform(Command command) {
    // The game's intent turns whether or not a player hears the word.
    intent_.follow(command);
    const Clock::time_point now = Clock::now();
    const Clock::time_point wordEnds = start_.commandEnds(now, bounds_.command);
    const QString owner = lookUp(now, wordEnds);
    if (owner.isEmpty() || Clock::now() >= wordEnds) {
        return;
    }
    PlayerCalls calls(*bus_, owner, wordEnds, bounds_);
    carryOut(command, calls, intent_, bounds_);
    if (calls.gone() && owner == held_) {
        held_.clear();  // the next word chooses again
    }
}

QString MprisPlayer::lookUp(Clock::time_point now, Clock::time_point wordEnds) {
    const Clock::time_point oneCall = std::min(wordEnds, now + bounds_.call);
    if (!bus_) {
        // Only the first word waits, and only while the bus is first being reached.
        bus_ = names_.bus(waitedForBus_ ? now : oneCall);
        waitedForBus_ = true;
        if (!bus_) {
            return {};
        }
    }
    if (!bus_->isConnected()) {
        return {};
    }
    if (intent_.inGame() && !held_.isEmpty()) {
        if (names_.ownsAName(held_, oneCall)) {
            return held_;
        }
        held_.clear();  // it left the bus, or another process took its name
    }
    QString chosen = choose(wordEnds);
    if (intent_.inGame()) {
        held_ = chosen;
    }
    return chosen;
}

QString MprisPlayer::choose(Clock::time_point wordEnds) {
    const QMap<QString, QString> names =
        names_.names(std::min(wordEnds, Clock::now() + bounds_.call));
    const QList<Candidate> candidates = candidatesOf(names);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(wordEnds - Clock::now());
    const std::chrono::milliseconds timeout = std::min(left, bounds_.call);
    if (timeout.count() <= 0) {
        return {};
    }
    return choosePlayer(candidates, statusesOf(*bus_, ownersOf(candidates), timeout));
}

}  // namespace seatrush::player::mpris
