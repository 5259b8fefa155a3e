/*
 * Picks the music at a game's start by trying the ranks from choice.h in turn and returning the
 * first that fits. Each session rank goes through firstOf, which scans the sessions once for the
 * system's current one and then once more in listed order.
 */
#include "choice.h"

namespace seatrush::player::smtc {

namespace {

// The first session for which `fits` holds, the current one before the others.
template <class Fits>
std::optional<std::size_t> firstOf(std::span<const SessionSeen> sessions, Fits fits) {
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (sessions[i].current && fits(sessions[i])) {
            return i;
        }
    }
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (fits(sessions[i])) {
            return i;
        }
    }
    return std::nullopt;
}

Choice session(std::size_t index) {
    return Choice{Choice::Kind::session, index};
}

}  // namespace

Choice chooseMusic(WinampAnswer winamp, std::span<const SessionSeen> sessions) {
    if (winamp == WinampAnswer::playing) {
        return Choice{Choice::Kind::winamp};
    }
    if (const auto i =
            firstOf(sessions, [](const SessionSeen& s) { return s.status == Status::playing; })) {
        return session(*i);
    }
    // An unanswered Winamp still outranks the paused sessions, as a player that is not playing.
    if (winamp == WinampAnswer::notPlaying || winamp == WinampAnswer::unanswered) {
        return Choice{Choice::Kind::winamp};
    }
    if (const auto i =
            firstOf(sessions, [](const SessionSeen& s) { return s.status == Status::paused; })) {
        return session(*i);
    }
    // The system's current session, whatever it is doing, unless it has closed.
    if (const auto i = firstOf(sessions, [](const SessionSeen& s) {
            // An unreadable status is an empty optional, which compares unequal to closed, so a
            // current session whose status could not be read still wins here.
            return s.current && s.status != Status::closed;
        })) {
        return session(*i);
    }
    return Choice{};
}

}  // namespace seatrush::player::smtc
