// The Windows player (makePlatformPlayer) against the media sessions' stand-in, which combase
// activates under the system's class name, and the stand-in "Winamp v1.x" window: what it
// chooses as the music, what each word does to a session, and how long each takes. Every case
// prints what it measured.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "command_cases.h"
#include "player.h"
#include "remote.h"
#include "sessions_client.h"
#include "standin_client.h"
#include "winproc.h"

namespace {

using seatrush::wordFor;
using seatrush::player::Command;
using seatrush::player::Player;
using namespace std::chrono_literals;
namespace ss = standin_sessions;
using Strings = std::vector<std::string>;

// The promises: a word at most 400 ms, a start's two words at most 900 ms, the choice
// included. Slack for a loaded machine on top, only where a bound is asserted.
constexpr long long kWordMs = 400;
constexpr long long kStartMs = 900;
constexpr long long kSlackMs = 150;

// Status numbers as sessions give them.
constexpr int kStopped = 3;
constexpr int kPlaying = 4;
constexpr int kPaused = 5;

constexpr unsigned kStop = 40047;
constexpr unsigned kPlay = 40045;

long long msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 t)
        .count();
}

// Times one call on the player.
template <class F>
long long timed(F f) {
    const auto t = std::chrono::steady_clock::now();
    f();
    return msSince(t);
}

std::string joined(const Strings& s) {
    std::string out;
    for (const std::string& x : s) {
        out += (out.empty() ? "" : ",") + x;
    }
    return out.empty() ? "-" : out;
}

class Sessions : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { registration_ = std::make_unique<ss::Registration>(); }
    static void TearDownTestSuite() { registration_.reset(); }

    void SetUp() override {
        ASSERT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr) << "another player window is up";
        sessions_.run("reset");
    }

    // A game's start as the controller makes it: beginning, "stop", "play". Returns its ms.
    long long start(Player& p) {
        return timed([&] {
            p.gameBegins();
            p.perform(Command::stop);
            p.perform(Command::play);
        });
    }

    static std::unique_ptr<ss::Registration> registration_;
    ss::InProcess sessions_;
};

std::unique_ptr<ss::Registration> Sessions::registration_;

// --- the choice ---------------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    // The "Winamp v1.x" window: none (nullopt), one that does not know the status query (-1),
    // or one that answers it with this number (1 playing, 3 paused, 0 stopped).
    std::optional<int> winamp;
    Strings sessions;  // "ID STATUS", in the system's order
    const char* current;
    const char* music;  // "winamp", a session's id, or "nothing"
};

const ChoiceCase kChoices[] = {
    {"window says it plays, over a playing session", 1, {"spotify Playing"}, "spotify", "winamp"},
    {"window says it is stopped: the playing session",
     0,
     {"spotify Playing"},
     "spotify",
     "spotify"},
    {"window says it is paused: the playing session", 3, {"spotify Playing"}, "spotify", "spotify"},
    {"window does not know the query: the playing session",
     -1,
     {"spotify Playing"},
     "spotify",
     "spotify"},
    {"window, whatever it says, over a paused session", 0, {"spotify Paused"}, "spotify", "winamp"},
    {"window that does not know the query, no sessions", -1, {}, "none", "winamp"},
    {"a playing session over the current paused one",
     std::nullopt,
     {"chrome Paused", "spotify Playing"},
     "chrome",
     "spotify"},
    {"two playing: the current one",
     std::nullopt,
     {"chrome Playing", "spotify Playing"},
     "spotify",
     "spotify"},
    {"two paused: the current one",
     std::nullopt,
     {"chrome Paused", "spotify Paused"},
     "spotify",
     "spotify"},
    {"two paused, none current: the first listed",
     std::nullopt,
     {"chrome Paused", "spotify Paused"},
     "none",
     "chrome"},
    {"a paused session over the current stopped one",
     std::nullopt,
     {"zune Stopped", "chrome Paused"},
     "zune",
     "chrome"},
    {"only stopped sessions: the current one",
     std::nullopt,
     {"zune Stopped", "chrome Stopped"},
     "chrome",
     "chrome"},
    {"only stopped sessions, none current: nothing",
     std::nullopt,
     {"zune Stopped", "chrome Stopped"},
     "none",
     "nothing"},
    {"no window, no sessions: nothing", std::nullopt, {}, "none", "nothing"},
};

class Choice : public Sessions, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choice, TheStartGoesToTheMusicAndNothingElse) {
    const ChoiceCase& c = GetParam();
    for (const std::string& s : c.sessions) {
        const auto blank = s.find(' ');
        sessions_.run("session " + s.substr(0, blank) + " status=" + s.substr(blank + 1));
    }
    sessions_.run(std::string("current ") + c.current);
    std::unique_ptr<standin::StandIn> window;
    if (c.winamp) {
        window = std::make_unique<standin::StandIn>("seatrush smtc choice", 60);
        if (*c.winamp >= 0) {
            window->sayPlaying(*c.winamp);
        }
    }

    auto player = seatrush::player::makePlatformPlayer();
    const long long ms = start(*player);
    player->perform(Command::stop);
    player->gameEnds();

    const auto log = sessions_.log();
    std::string gotCommands;
    const std::vector<unsigned> ids = window ? window->ids() : std::vector<unsigned>{};
    if (!ids.empty()) {
        gotCommands = "winamp";
    }
    for (const std::string& s : c.sessions) {
        const std::string id = s.substr(0, s.find(' '));
        if (!ss::operationsOf(log, id).empty()) {
            gotCommands += (gotCommands.empty() ? "" : "+") + id;
        }
    }
    if (gotCommands.empty()) {
        gotCommands = "nothing";
    }
    std::printf("| %-52s | music %-8s | start %4lld ms | window asked %d |\n", c.name,
                gotCommands.c_str(), ms, window ? window->askedPlaying() : 0);
    EXPECT_EQ(gotCommands, c.music);
    if (std::string(c.music) == "winamp") {
        EXPECT_EQ(ids, (std::vector<unsigned>{kStop, kPlay, kStop}))
            << "the window is driven exactly as before";
    }
    EXPECT_LE(ms, kStartMs + kSlackMs);
}

INSTANTIATE_TEST_SUITE_P(Table, Choice, ::testing::ValuesIn(kChoices));

// --- each word's promise on one session ----------------------------------------------------

struct WordCase {
    const char* name;
    const char* session;         // the session's keys (sessions_model.h)
    std::vector<Command> words;  // after a game's start, within the game
    Strings operations;          // what the session is asked, in order, for those words
    int status;                  // its status once the words have returned (50 ms later)
    long long maxPositionMs;     // its position then, at most (-1: any)
};

const WordCase kWords[] = {
    {"start from playing mid-track: back to the top, playing",
     "status=Playing position=60000",
     {},
     {"pause", "seek 0", "play"},
     kPlaying,
     400},
    {"start from paused mid-track: no pause needed",
     "status=Paused position=60000",
     {},
     {"seek 0", "play"},
     kPlaying,
     400},
    {"start, no seeking: plays on from where it was",
     "status=Paused position=60000 seek=0",
     {},
     {"play"},
     kPlaying,
     -1},
    {"stop: pauses at the top, never the session's own Stop",
     "status=Paused",
     {Command::stop},
     {"seek 0", "play", "pause", "seek 0"},
     kPaused,
     100},
    {"stop with a status that lags 200 ms: waits for it",
     "status=Paused lag=200",
     {Command::stop},
     {"seek 0", "play", "pause", "seek 0"},
     kPaused,
     300},
    {"pause, pause: the game's intent, pause then play",
     "status=Paused",
     {Command::pause, Command::pause},
     {"seek 0", "play", "pause", "play"},
     kPlaying,
     -1},
    {"a play that the player drops: one more play",
     "status=Paused lose=2",  // the start's seek and play are dropped
     {},
     {"seek 0", "play", "play"},
     kPlaying,
     -1},
    {"play refused: no more asked, still paused",
     "status=Paused refuse=play",
     {},
     {"seek 0", "play"},
     kPaused,
     -1},
    {"next and previous: skipped",
     "status=Paused",
     {Command::next, Command::previous},
     {"seek 0", "play", "next", "previous"},
     kPlaying,
     -1},
    {"volume up and down: a session has no volume",
     "status=Paused",
     {Command::volumeUp, Command::volumeDown},
     {"seek 0", "play"},
     kPlaying,
     -1},
    {"completions 120 ms late: still within the bounds",
     "status=Playing position=5000 delay=120",
     {Command::pause, Command::pause},
     {"pause", "seek 0", "play", "pause", "play"},
     kPlaying,
     -1},
};

class Words : public Sessions, public ::testing::WithParamInterface<WordCase> {};

TEST_P(Words, EachWordKeepsItsPromiseWithinItsBound) {
    const WordCase& c = GetParam();
    sessions_.run(std::string("session music ") + c.session);
    sessions_.run("current music");
    auto player = seatrush::player::makePlatformPlayer();
    const long long startMs = start(*player);
    std::string figures = "start " + std::to_string(startMs) + " ms";
    EXPECT_LE(startMs, kStartMs + kSlackMs) << "the start";
    for (const Command w : c.words) {
        const long long ms = timed([&] { player->perform(w); });
        figures += std::string(", ") + std::string(wordFor(w)) + " " + std::to_string(ms) + " ms";
        EXPECT_LE(ms, kWordMs + kSlackMs) << wordFor(w);
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(50ms);
    const int status = sessions_.status("music");
    const long long position = sessions_.positionMs("music");
    player->gameEnds();
    const Strings ops = ss::operationsOf(sessions_.log(), "music");
    std::printf("| %-56s | %-40s | asked %-28s | then status %d at %lld ms |\n", c.name,
                figures.c_str(), joined(ops).c_str(), status, position);
    EXPECT_EQ(joined(ops), joined(c.operations));
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "stop"), 0) << "never the session's own Stop";
    EXPECT_EQ(status, c.status);
    if (c.maxPositionMs >= 0) {
        EXPECT_LE(position, c.maxPositionMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Words, ::testing::ValuesIn(kWords));

// --- the game's promise, from the table every transport runs --------------------------------

TEST_F(Sessions, TheSharedTableOfCommandCases) {
    using seatrush::testsupport::InGame;
    using seatrush::testsupport::Track;
    const auto named = [](seatrush::player::Status s) {
        return std::string(seatrush::player::nameOf(s));
    };
    const auto number = [](seatrush::player::Status s) {
        return s == seatrush::player::Status::playing  ? kPlaying
               : s == seatrush::player::Status::paused ? kPaused
                                                       : kStopped;
    };
    for (const seatrush::testsupport::CommandCase& c : seatrush::testsupport::kCommandCases) {
        sessions_.run("reset");
        sessions_.run("session music status=Paused position=60000");
        sessions_.run("current music");
        auto player = seatrush::player::makePlatformPlayer();
        // A new player asks for the system's manager without waiting; on a busy machine the
        // first one in a process can come seconds later, and commands before it go nowhere.
        // The case begins once this player has the session: a stop that rewinds it.
        const auto found = std::chrono::steady_clock::now() + 30s;
        while (sessions_.positionMs("music") > 400 && std::chrono::steady_clock::now() < found) {
            player->perform(Command::stop);
        }
        ASSERT_LE(sessions_.positionMs("music"), 400) << "the player never found the session";
        if (c.game != InGame::no) {
            player->gameBegins();
            seatrush::testsupport::enter(c.game, [&](Command w) { player->perform(w); });
        }
        // The host's music, set by hand (mid-game too).
        sessions_.run(
            "session music status=" + named(c.before) +
            (c.from == seatrush::testsupport::From::top ? " position=0" : " position=60000"));
        player->perform(c.command);
        // The session acts on its own thread a moment after it answered.
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + 3s;
        while ((status = sessions_.status("music")) != number(c.after) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(status, number(c.after)) << c.what;
        const long long position = sessions_.positionMs("music");
        if (c.track == Track::top && c.before != seatrush::player::Status::stopped) {
            EXPECT_LE(position, 400) << c.what;
        } else if (c.track == Track::kept) {
            EXPECT_GE(position, 50'000) << c.what;
        }
        player->gameEnds();
    }
}

// --- hung sessions: a word costs its bound once --------------------------------------------

struct HungCase {
    const char* name;
    const char* session;
    const char* request;  // how RequestAsync answers
    std::vector<Command> words;
};

const HungCase kHung[] = {
    {"every operation hangs",
     "status=Playing hang=all",
     "delay=0",
     {Command::pause, Command::pause, Command::stop}},
    {"only pause hangs",
     "status=Playing hang=pause",
     "delay=0",
     {Command::pause, Command::pause, Command::stop}},
    {"RequestAsync never completes",
     "status=Playing",
     "hang=1",
     {Command::pause, Command::pause, Command::stop}},
    {"completions 2 s late",
     "status=Playing delay=2000",
     "delay=0",
     {Command::pause, Command::pause, Command::stop}},
};

class Hung : public Sessions, public ::testing::WithParamInterface<HungCase> {};

TEST_P(Hung, AWordCostsItsBoundOnceAndTheNextWordStillCounts) {
    const HungCase& c = GetParam();
    sessions_.run(std::string("session music ") + c.session);
    sessions_.run("current music");
    sessions_.run(std::string("request ") + c.request);
    auto player = seatrush::player::makePlatformPlayer();
    const long long startMs = start(*player);
    std::string figures = "start " + std::to_string(startMs) + " ms";
    EXPECT_LE(startMs, kStartMs + kSlackMs);
    for (const Command w : c.words) {
        const long long ms = timed([&] { player->perform(w); });
        figures += std::string(", ") + std::string(wordFor(w)) + " " + std::to_string(ms) + " ms";
        EXPECT_LE(ms, kWordMs + kSlackMs) << wordFor(w) << ": one bound at most";
    }
    const std::string asked = joined(ss::operationsOf(sessions_.log(), "music"));

    // The fault clears before the game ends; the next game asks afresh and finds a healthy
    // session.
    sessions_.run("reset");
    sessions_.run("session music status=Paused");
    sessions_.run("current music");
    const long long endMs = timed([&] { player->gameEnds(); });
    figures += ", end " + std::to_string(endMs) + " ms";
    EXPECT_LE(endMs, kWordMs + kSlackMs);
    std::printf("| %-30s | %-70s | asked %s |\n", c.name, figures.c_str(), asked.c_str());
    const long long again = start(*player);
    player->gameEnds();
    std::printf("|   then a healthy session: start %lld ms, asked %s, status %d\n", again,
                joined(ss::operationsOf(sessions_.log(), "music")).c_str(),
                sessions_.status("music"));
    EXPECT_EQ(sessions_.status("music"), kPlaying) << "the next game reaches its music";
}

INSTANTIATE_TEST_SUITE_P(Table, Hung, ::testing::ValuesIn(kHung));

// --- a session that goes away ----------------------------------------------------------------

// The game's session that closes mid-game is replaced at the next command by the same order of
// choice; the replacement follows the game (paused in the countdown, playing after it) and is
// never sent back to its top before the game's end.
TEST_F(Sessions, ASessionThatClosesMidGameIsReplacedAndTheNextGameChoosesAfresh) {
    sessions_.script({"session spotify status=Paused", "current spotify"});
    auto player = seatrush::player::makePlatformPlayer();
    start(*player);
    ASSERT_EQ(sessions_.status("spotify"), kPlaying);
    sessions_.script(
        {"close spotify", "session chrome status=Playing position=60000", "current chrome"});
    long long worst = 0;
    std::string figures;
    std::vector<int> statuses;
    for (const Command w : {Command::pause, Command::pause}) {
        const long long ms = timed([&] { player->perform(w); });
        figures += std::string(wordFor(w)) + " " + std::to_string(ms) + " ms ";
        worst = std::max(worst, ms);
        std::this_thread::sleep_for(50ms);
        statuses.push_back(sessions_.status("chrome"));
    }
    const Strings midGame = ss::operationsOf(sessions_.log(), "chrome");
    const long long position = sessions_.positionMs("chrome");
    player->perform(Command::stop);
    player->gameEnds();
    std::printf("closed mid-game: %s; chrome asked %s\n", figures.c_str(), joined(midGame).c_str());
    EXPECT_LE(worst, kWordMs + kSlackMs);
    EXPECT_EQ(joined(midGame), "pause,play") << "the countdown's pause, then its resume";
    EXPECT_EQ(statuses, (std::vector<int>{kPaused, kPlaying}));
    EXPECT_GE(position, 50'000) << "the replacement was sent back to its top mid-game";

    const long long ms = start(*player);
    player->perform(Command::stop);
    player->gameEnds();
    std::printf("next game: start %lld ms, chrome asked %s\n", ms,
                joined(ss::operationsOf(sessions_.log(), "chrome")).c_str());
    EXPECT_EQ(joined(ss::operationsOf(sessions_.log(), "chrome")),
              "pause,play,pause,seek 0,seek 0,play,pause,seek 0")
        << "the next game chooses the session that plays now, afresh";
}

}  // namespace
