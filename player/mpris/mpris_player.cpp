// The MPRIS player's commands, on the window's thread.

#include "mpris_player.h"

#include <algorithm>
#include <string>
#include <utility>

#include "choice.h"
#include "command_rules.h"
#include "debug_log.h"
#include "mpris_calls.h"

namespace seatrush::player::mpris {

namespace {

// Converts to a std::string for the debug log lines below.
std::string text(const QString& s) {
    return s.toStdString();
}

}  // namespace

// Starts with no bus and no connector; names_ has a bus only once attempted() hands it one.
MprisPlayer::MprisPlayer(Bounds bounds) : bounds_(bounds) {}

// The given connection counts as the one attempt to reach a bus, so a first command does not wait
// for a connector.
MprisPlayer::MprisPlayer(QDBusConnection bus, Bounds bounds) : MprisPlayer(bounds) {
    names_.attempted(std::move(bus));
}

// The lambda keeps a raw pointer to names_. connector_ is declared after names_, and the
// destructor resets it first, so the callback never outlives the watcher.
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
    hold_.gameBegins();
    start_.gameBegins(Clock::now(), bounds_.start);
}

void MprisPlayer::gameEnds() {
    intent_.gameEnds();
    hold_.gameEnds();
    start_.gameEnds();
}

void MprisPlayer::perform(Command command) {
    // The game's intent turns whether or not a player hears the command.
    intent_.follow(command);
    const Clock::time_point now = Clock::now();
    // One deadline for the whole command: the lookup, the choice, the calls and any second try all
    // share it.
    const Clock::time_point ends = start_.commandEnds(now, bounds_.command);
    bool joins = false;
    // `joins` is false unless choose() picked a player and hold_.chosen() returned true for it; a
    // held player that is still there leaves it false.
    QString owner = lookUp(now, ends, joins);
    Outcome outcome = carryOut(command, owner, ends, joins);
    // At most one second try, and only within a game. Outside a game, a command to a player that
    // has gone simply ends.
    if (outcome == Outcome::gone && intent_.inGame()) {
        // Gone in the middle of the command: the rest of its time goes to a replacement.
        hold_.lost();
        owner = choose(ends, joins);
        outcome = carryOut(command, owner, ends, joins);
    }
    hold_.commandDone();
    if (debuglog::on()) {
        debuglog::line("command " + std::string(nameOf(command)) + " to " +
                       (owner.isEmpty() ? std::string("no player") : names_.nameOf(owner)) + ": " +
                       std::string(owner.isEmpty() ? "nowhere" : nameOf(outcome)) + " in " +
                       debuglog::millis(Clock::now() - now));
    }
}

Outcome MprisPlayer::carryOut(Command command, const QString& owner, Clock::time_point ends,
                              bool joins) {
    // No player gives refused; a deadline already past gives timedOut without sending anything.
    if (owner.isEmpty() || Clock::now() >= ends) {
        return owner.isEmpty() ? Outcome::refused : Outcome::timedOut;
    }
    // A fresh MprisCalls for each try, so reads sent ahead for a stop never outlast the player
    // they were sent to.
    MprisCalls calls(*bus_, owner);
    if (command == Command::stop) {
        calls.findTrackAhead(ends);
    }
    CommandRun run(calls, timing_, bounds_, ends);
    const Outcome outcome = run.carryOut(command, intent_, joins);
    // The hold is dropped only when the player that went is the one held, not when a player chosen
    // just for this command went.
    if (run.gone() && hold_.held() == owner) {
        hold_.lost();
    }
    return outcome;
}

QString MprisPlayer::lookUp(Clock::time_point now, Clock::time_point ends, bool& joins) {
    // The most one bookkeeping wait may take: one call bound, and never past the command's
    // deadline.
    const Clock::time_point oneCall = std::min(ends, now + bounds_.call);
    if (!bus_ || !bus_->isConnected()) {
        // Only the first command waits, and only while the bus is first being reached; a bus
        // that has gone is taken up again once the connector has reached it anew.
        bus_ = names_.bus(waitedForBus_ ? now : oneCall);
        waitedForBus_ = true;
        if (!bus_ || !bus_->isConnected()) {
            return {};
        }
    }
    if (const std::optional<QString>& held = hold_.held()) {
        // ownsAName first makes a round trip to the bus daemon, so a change of owner signalled
        // before it is already in the book when it answers.
        if (names_.ownsAName(*held, oneCall)) {
            return *held;
        }
        debuglog::line("the game's player " + text(*held) + " has gone");
        hold_.lost();  // it left the bus, or another process took its name
    }
    return choose(ends, joins);
}

QString MprisPlayer::choose(Clock::time_point ends, bool& joins) {
    joins = false;
    if (!bus_ || Clock::now() >= ends) {
        return {};
    }
    // The listing waits at most one call bound; the time left after it is measured again below.
    const QMap<QString, QString> names = names_.names(std::min(ends, Clock::now() + bounds_.call));
    const QList<Candidate> candidates = candidatesOf(names);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ends - Clock::now());
    // The status timeout is the time left, capped at one call bound. For example, 400 ms left with
    // a 250 ms bound gives 250; 0 ms left gives no choice at all.
    const std::chrono::milliseconds timeout = std::min(left, bounds_.call);
    if (timeout.count() <= 0) {
        return {};
    }
    const QList<Reading<Status>> statuses = statusesOf(*bus_, ownersOf(candidates), timeout);
    const QString chosen = choosePlayer(candidates, statuses);
    if (debuglog::on()) {
        std::string seen;
        // Both sizes are checked, so a status list shorter than the candidates never indexes past
        // its end.
        for (qsizetype i = 0; i < candidates.size() && i < statuses.size(); ++i) {
            const Reading<Status>& s = statuses[i];
            seen += (i == 0 ? "" : ", ") + text(candidates[i].name) + " (" +
                    std::string(s.value ? nameOf(*s.value) : nameOf(s.outcome)) + ")";
        }
        std::string why = "none can be chosen";
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            if (candidates[i].owner == chosen) {
                const std::optional<Status>& s = statuses[i].value;
                why = "chose " + text(candidates[i].name) + ": " +
                      (s == Status::playing  ? "it plays"
                       : s == Status::paused ? "none plays, it is paused"
                       : s                   ? "none plays or is paused, first by name"
                                             : "its status cannot be read, the only one left");
            }
        }
        debuglog::line("choice among " + (seen.empty() ? std::string("no players") : seen) + "; " +
                       why);
    }
    if (!chosen.isEmpty()) {
        // Only a real choice is passed to hold_, and what it returns becomes `joins` for carryOut.
        joins = hold_.chosen(chosen);
    }
    return chosen;
}

}  // namespace seatrush::player::mpris
