// What each word does to a session that behaves like a player: the calls it gets, what the
// room hears after it, and the time the word took, which is never more than its bound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_session.h"
#include "words.h"

namespace seatrush::player::smtc {
namespace {

using test::Behaviour;
using test::FakeSession;
using test::FakeTiming;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// One session's state before a word. The defaults are a playing, seekable session whose status
// reads at once. `odd`, when set, names one operation by the string the fake records for it, such
// as "pause" or "rewind", and `oddly` gives its behaviour.
struct Scene {
    Status before = Status::playing;
    bool seekable = true;
    Clock::duration statusLag = 0ms;
    // The one operation that does not simply obey, and what it does instead.
    const char* odd = nullptr;
    Behaviour oddly = Behaviour::obeys;
    bool statusReadable = true;
};

// What a word left behind: the calls in order, the status and position after, the time measured on
// the fake timing, whether the word judged the session gone, and how many times it read the
// status.
struct Result {
    Calls calls;
    Status after;
    std::int64_t position;
    Clock::duration took;
    bool gone;
    int statusReads;
};

// Default bounds: `command` is both the word's deadline offset and the limit each check asserts,
// and `call` is the tighter limit for a hung rewind.
const Bounds kBounds{};

// Performs one word with the intent of a game where the music plays (`playing`) or not, or
// outside a game.
enum class Game { none, musicPlaying, musicPaused };

Result perform(Command command, const Scene& setup, Game game = Game::none) {
    FakeTiming timing;
    FakeSession session(timing);
    session.playing = setup.before;
    // Well into the track, so a rewind shows as position 0 and a kept position as this figure.
    session.position = 12'345'678;
    session.seekable = setup.seekable;
    session.statusLag = setup.statusLag;
    if (setup.odd != nullptr) {
        session.behaviour[setup.odd] = setup.oddly;
    }
    session.statusReadable = setup.statusReadable;

    MusicIntent intent;
    // A game's earlier commands are replayed into the intent first: stop, then play, plus pause
    // for the paused case. The word's own command is followed before the word runs.
    if (game != Game::none) {
        intent.gameBegins();
        intent.follow(Command::stop);
        intent.follow(Command::play);  // the start leaves it playing
        if (game == Game::musicPaused) {
            intent.follow(Command::pause);
        }
    }
    intent.follow(command);

    const Clock::time_point began = timing.now();
    // The deadline is one command bound after the start, the same bound the checks hold `took` to.
    Word word(session, timing, kBounds, began + kBounds.command);
    word.perform(command, intent);
    return Result{session.calls,        session.playing,    session.position,
                  timing.now() - began, word.sessionGone(), session.statusReads};
}

struct Case {
    const char* what;
    Command command;
    Scene setup;
    Game game;
    Calls calls;
    Status after;
};

// Every case is checked on its calls, its final status and its time, and each failure is labelled
// with the case's text.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Result r = perform(c.command, c.setup, c.game);
        EXPECT_EQ(r.calls, c.calls) << c.what;
        EXPECT_EQ(r.after, c.after) << c.what;
        EXPECT_LE(r.took, kBounds.command) << c.what;
    }
}

TEST(Stop, PausesRewindsAndWaitsUntilTheSessionNoLongerPlays) {
    check({
        {"playing, seekable", Command::stop, {}, Game::none, {"pause", "rewind"}, Status::paused},
        {"playing, no seeking: paused where it is",
         Command::stop,
         {.seekable = false},
         Game::none,
         {"pause"},
         Status::paused},
        {"already paused: only back to the start",
         Command::stop,
         {.before = Status::paused},
         Game::none,
         {"rewind"},
         Status::paused},
        {"stopped: only back to the start",
         Command::stop,
         {.before = Status::stopped},
         Game::none,
         {"rewind"},
         Status::stopped},
        {"a pause the session ignores is sent once more at the word's end",
         Command::stop,
         {.seekable = false, .odd = "pause", .oddly = Behaviour::lost},
         Game::none,
         {"pause", "pause"},
         Status::playing},
        {"a status that cannot be read: pause and rewind, nothing to wait for",
         Command::stop,
         {.statusReadable = false},
         Game::none,
         {"pause", "rewind"},
         Status::paused},
    });
}

// Only a seekable session is moved: it stands at 12,345,678 before a stop and at 0 after it, while
// with seeking off it stays at 12,345,678.
TEST(Stop, ReturnsToTheStartOnlyWhenSeekingIsAllowed) {
    EXPECT_EQ(perform(Command::stop, {}).position, 0);
    EXPECT_EQ(perform(Command::stop, {.seekable = false}).position, 12'345'678);
}

// A 120 ms lag must be waited out, yet the word must end less than 80 ms after the status turns.
TEST(Stop, WaitsForAStatusThatLags) {
    const Result r = perform(Command::stop, {.statusLag = 120ms});
    EXPECT_EQ(r.calls, (Calls{"pause", "rewind"}));
    EXPECT_GE(r.took, 120ms);
    EXPECT_LT(r.took, 200ms);
}

TEST(Play, PlaysAndConfirmsFromTheStatus) {
    check({
        {"paused",
         Command::play,
         {.before = Status::paused},
         Game::none,
         {"play"},
         Status::playing},
        {"a play the session ignores is sent once more",
         Command::play,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::lost},
         Game::none,
         {"play", "play"},
         Status::paused},
        {"a refusal: nothing to wait for",
         Command::play,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::refuses},
         Game::none,
         {"play"},
         Status::paused},
    });
    // A status that lags by 200 ms gets a single play, whereas a play the session loses gets a
    // second one.
    const Result lagging = perform(Command::play, {.before = Status::paused, .statusLag = 200ms});
    EXPECT_EQ(lagging.calls, (Calls{"play"})) << "a lagging status is waited for, not replayed";
}

// Inside a game the intent, not the status, picks the call, and a status that already matches the
// intent gets no call at all. With the status unreadable, the intent alone sends play.
TEST(Pause, WithinAGameSendsWhatTheGameMeans) {
    check({
        {"the stretch ends: the music pauses",
         Command::pause,
         {},
         Game::musicPlaying,
         {"pause"},
         Status::paused},
        {"the pause ends: the music comes back",
         Command::pause,
         {.before = Status::paused},
         Game::musicPaused,
         {"play"},
         Status::playing},
        {"already paused when the stretch ends: no call",
         Command::pause,
         {.before = Status::paused},
         Game::musicPlaying,
         {},
         Status::paused},
        {"already playing when the pause ends: no call (a play may restart the track)",
         Command::pause,
         {.before = Status::playing},
         Game::musicPaused,
         {},
         Status::playing},
        {"a status that cannot be read: the intent alone decides",
         Command::pause,
         {.before = Status::paused, .statusReadable = false},
         Game::musicPaused,
         {"play"},
         Status::playing},
    });
}

// Outside a game the status picks: playing gets pause, paused gets play, and stopped or unreadable
// gets nothing.
TEST(Pause, OutsideAGameTogglesByTheStatusAndNeverStartsAStoppedSession) {
    check({
        {"playing", Command::pause, {}, Game::none, {"pause"}, Status::paused},
        {"paused",
         Command::pause,
         {.before = Status::paused},
         Game::none,
         {"play"},
         Status::playing},
        {"stopped", Command::pause, {.before = Status::stopped}, Game::none, {}, Status::stopped},
        {"unreadable", Command::pause, {.statusReadable = false}, Game::none, {}, Status::playing},
    });
}

// Volume words reach no session operation, and a skip passes straight through whether or not a
// game runs.
TEST(Words, SkipsAndVolume) {
    check({
        {"next", Command::next, {}, Game::none, {"next"}, Status::playing},
        {"previous", Command::previous, {}, Game::musicPlaying, {"previous"}, Status::playing},
        {"volume up: sessions have no volume",
         Command::volumeUp,
         {},
         Game::none,
         {},
         Status::playing},
        {"volume down", Command::volumeDown, {}, Game::none, {}, Status::playing},
    });
}

// An operation that never completes costs its bound once: nothing more is asked of the session
// in that word, not even its status.
TEST(Words, AHungOperationCostsTheWordOnceAndEndsIt) {
    // There is no expected status here: once an operation hangs nothing further is asked, so the
    // status afterwards is not checked.
    struct HungCase {
        const char* what;
        Command command;
        Scene setup;
        Game game;
        Calls calls;
    };
    const std::vector<HungCase> cases = {
        {"stop's pause",
         Command::stop,
         {.odd = "pause", .oddly = Behaviour::hangs},
         Game::none,
         {"pause"}},
        {"stop's rewind",
         Command::stop,
         {.odd = "rewind", .oddly = Behaviour::hangs},
         Game::none,
         {"pause", "rewind"}},
        {"play",
         Command::play,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::hangs},
         Game::none,
         {"play"}},
        {"resume",
         Command::pause,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::hangs},
         Game::musicPaused,
         {"play"}},
        {"next", Command::next, {.odd = "next", .oddly = Behaviour::hangs}, Game::none, {"next"}},
    };
    for (const HungCase& c : cases) {
        const Result r = perform(c.command, c.setup, c.game);
        EXPECT_EQ(r.calls, c.calls) << c.what;
        EXPECT_LE(r.took, kBounds.command) << c.what;
        // A last call of "rewind" means the pause was answered and the rewind hung, so the word
        // must end within one call bound plus 10 ms.
        if (c.calls.back() == "rewind") {
            EXPECT_LE(r.took, kBounds.call + 10ms) << c.what << ": a rewind waits one call bound";
        }
        // At most one status read is allowed over the whole word, so none may follow the hang.
        EXPECT_LE(r.statusReads, 1) << c.what << ": the status was read after the hang";
    }
}

// A session closed before the word is judged gone and is sent nothing. One that turns gone on play
// still receives that play. An ordinary stop leaves the session present.
TEST(Words, AClosedSessionIsGoneAndGetsNothing) {
    const Result stop = perform(Command::stop, {.before = Status::closed});
    EXPECT_TRUE(stop.calls.empty());
    EXPECT_TRUE(stop.gone);
    const Result play =
        perform(Command::play, {.before = Status::paused, .odd = "play", .oddly = Behaviour::gone});
    EXPECT_EQ(play.calls, (Calls{"play"}));
    EXPECT_TRUE(play.gone);
    EXPECT_FALSE(perform(Command::stop, {}).gone);
}

}  // namespace
}  // namespace seatrush::player::smtc
