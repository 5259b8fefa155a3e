// The order in which the music is chosen: a playing Winamp window, a playing session, any
// Winamp window, a paused session, the current session, nothing.

#include <gtest/gtest.h>

#include <vector>

#include "choice.h"

namespace seatrush::player::smtc {
namespace {

using Kind = Choice::Kind;
// Short names for the statuses used throughout the table.
constexpr auto kPlaying = Status::playing;
constexpr auto kPaused = Status::paused;
constexpr auto kStopped = Status::stopped;
constexpr auto kClosed = Status::closed;

// One row of the table: a description printed on failure, the Winamp window's answer, the sessions
// as listed, each a status and whether it is the current one, and the choice expected.
struct Case {
    const char* what;
    WinampAnswer winamp;
    std::vector<SessionSeen> sessions;
    Choice expected;
};

// The choice of the session at index i of the row's list, counted from zero.
Choice session(std::size_t i) {
    return Choice{Kind::session, i};
}
const Choice kWinamp{Kind::winamp};
// A default Choice, expected when neither a window nor any session qualifies.
const Choice kNothing{};

// The rows follow the order of precedence; for example, with a paused current session and a
// playing one that is not current, the playing one at index 1 wins.
TEST(Choice, OrderOfTheMusic) {
    const std::vector<Case> cases = {
        {"nothing runs", WinampAnswer::absent, {}, kNothing},
        {"only a Winamp window, idle: driven as ever", WinampAnswer::notPlaying, {}, kWinamp},
        {"a Winamp window that plays wins over a playing session",
         WinampAnswer::playing,
         {{kPlaying, true}},
         kWinamp},
        {"a playing session wins over an idle Winamp window in the tray",
         WinampAnswer::notPlaying,
         {{kPaused, true}, {kPlaying, false}},
         session(1)},
        {"a window that did not answer counts as one that is not playing",
         WinampAnswer::unanswered,
         {{kPaused, true}},
         kWinamp},
        {"... and a playing session still wins over it",
         WinampAnswer::unanswered,
         {{kPlaying, false}},
         session(0)},
        {"an idle Winamp window wins over a paused session",
         WinampAnswer::notPlaying,
         {{kPaused, true}},
         kWinamp},
        {"of two playing sessions, the current one",
         WinampAnswer::absent,
         {{kPlaying, false}, {kPlaying, true}},
         session(1)},
        {"of two playing sessions, none current: the first listed",
         WinampAnswer::absent,
         {{kStopped, true}, {kPlaying, false}, {kPlaying, false}},
         session(1)},
        {"a paused session before a stopped current one",
         WinampAnswer::absent,
         {{kStopped, true}, {kPaused, false}},
         session(1)},
        {"of two paused sessions, the current one",
         WinampAnswer::absent,
         {{kPaused, false}, {kPaused, true}},
         session(1)},
        {"no paused session: the current one, stopped",
         WinampAnswer::absent,
         {{kStopped, false}, {kStopped, true}},
         session(1)},
        {"the current one whose status cannot be read",
         WinampAnswer::absent,
         {{std::nullopt, true}},
         session(0)},
        {"a stopped session that is not current is nobody's music",
         WinampAnswer::absent,
         {{kStopped, false}, {std::nullopt, false}},
         kNothing},
        {"a closed current session is not chosen",
         WinampAnswer::absent,
         {{kClosed, true}},
         kNothing},
    };
    // Every row is checked even after one fails, and its description names the rule that broke.
    for (const Case& c : cases) {
        EXPECT_EQ(chooseMusic(c.winamp, c.sessions), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace seatrush::player::smtc
