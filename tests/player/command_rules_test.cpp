// The command rules against the recording player: the calls each command makes, what the room
// hears after it, how it went, and the time it took, which is never more than its bound. The
// shared table of the game's promise runs here first; the real transports' tests run it again.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command_cases.h"
#include "command_rules.h"
#include "recording_player.h"

namespace seatrush::player {
namespace {

using test::Behaviour;
using test::FakeTiming;
using test::RecordingPlayer;
using testsupport::From;
using testsupport::InGame;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// This is a track position in microseconds, about 12.3 s. It is far enough in that a start rewinds
// it, unlike 900'000 below, and a final position equal to it shows the track was left alone.
constexpr std::int64_t kMidTrack = 12'345'678;

// This is how the recording player stands before one command. The defaults are a playing,
// seekable, mid-track player that obeys every call, has a readable status and has no volume.
struct Scene {
    Status before = Status::playing;
    std::int64_t at = kMidTrack;  // where the track stands
    bool seekable = true;
    Clock::duration statusLag = 0ms;
    // The one call that does not simply obey, and what it does instead.
    const char* odd = nullptr;
    Behaviour oddly = Behaviour::obeys;
    bool statusReadable = true;
    bool closed = false;
    // An empty volume means the player has no volume at all, and the volume steps below then send
    // nothing.
    std::optional<double> volume{};
};

// This is what one command left behind: the recorded calls, the final status, position and volume,
// the fake time it took, whether the run saw the player go, how many status reads were made, and
// the outcome.
struct Result {
    Calls calls;
    Status after;
    std::int64_t position;
    Clock::duration took;
    bool gone;
    int statusReads;
    Outcome outcome;
    std::optional<double> volume{};
};

// Every time limit in these tests comes from this default: command for one command, call for one
// call, start for the start's shared bound.
const Bounds kBounds{};

// A fresh FakeTiming and RecordingPlayer are built for each call, so no case carries state into
// the next. The player shares the timing, so its lags and hangs show up in took. The intent comes
// from the game stage and the command through intentFor.
Result perform(Command command, const Scene& setup, InGame game = InGame::no, bool joins = false) {
    FakeTiming timing;
    RecordingPlayer player(timing);
    player.playing = setup.before;
    player.positionUs = setup.at;
    player.seekable = setup.seekable;
    player.statusLag = setup.statusLag;
    // Only one call name per scene can misbehave, and a null name leaves every call obeying.
    if (setup.odd != nullptr) {
        player.behaviour[setup.odd] = setup.oddly;
    }
    player.statusReadable = setup.statusReadable;
    player.closed = setup.closed;
    player.volumeLevel = setup.volume;

    const MusicIntent intent = testsupport::intentFor(game, command);
    const Clock::time_point began = timing.now();
    // The deadline is this command's own bound. The start tests below instead give both start
    // commands one later deadline.
    CommandRun run(player, timing, kBounds, began + kBounds.command);
    const Outcome outcome = run.carryOut(command, intent, joins);
    // These values follow the order of Result's fields.
    return Result{player.calls, player.playing,     player.positionUs, timing.now() - began,
                  run.gone(),   player.statusReads, outcome,           player.volumeLevel};
}

// Each shared case starts either at the top or at kMidTrack. A case that ends at the top must read
// 0, except when it began stopped; then the position is not checked.
TEST(Promise, TheSharedTableOfCommandCases) {
    for (const testsupport::CommandCase& c : testsupport::kCommandCases) {
        const Result r = perform(
            c.command, {.before = c.before, .at = c.from == From::top ? 0 : kMidTrack}, c.game);
        EXPECT_EQ(r.calls, c.calls) << c.what;
        EXPECT_EQ(r.after, c.after) << c.what;
        if (c.track == testsupport::Track::top) {
            EXPECT_TRUE(r.position == 0 || c.before == Status::stopped) << c.what;
        } else {
            EXPECT_EQ(r.position, kMidTrack) << c.what;
        }
        EXPECT_EQ(r.outcome, Outcome::done) << c.what;
        EXPECT_LE(r.took, kBounds.command) << c.what;
    }
}

// This is one row for check; outcome and position are left to the tests that need them.
struct Case {
    const char* what;
    Command command;
    Scene setup;
    InGame game;
    Calls calls;
    Status after;
};

// Each row gets its own run, and only the calls, the final status and the time are compared.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Result r = perform(c.command, c.setup, c.game);
        EXPECT_EQ(r.calls, c.calls) << c.what;
        EXPECT_EQ(r.after, c.after) << c.what;
        EXPECT_LE(r.took, kBounds.command) << c.what;
    }
}

// A pause is sent only to a playing player, and a rewind is always tried; "rewind refused" marks a
// player that cannot seek. A lost pause is resent once, after the rewind. It is lost again, so the
// player still plays.
TEST(Stop, PausesRewindsAndWaitsUntilThePlayerNoLongerPlays) {
    check({
        {"playing, seekable", Command::stop, {}, InGame::no, {"pause", "rewind"}, Status::paused},
        {"playing, no seeking: paused where it is",
         Command::stop,
         {.seekable = false},
         InGame::no,
         {"pause", "rewind refused"},
         Status::paused},
        {"already paused: only back to the start",
         Command::stop,
         {.before = Status::paused},
         InGame::no,
         {"rewind"},
         Status::paused},
        {"stopped: only back to the start",
         Command::stop,
         {.before = Status::stopped},
         InGame::no,
         {"rewind"},
         Status::stopped},
        {"a pause the player ignores is sent once more at the command's end",
         Command::stop,
         {.seekable = false, .odd = "pause", .oddly = Behaviour::lost},
         InGame::no,
         {"pause", "rewind refused", "pause"},
         Status::playing},
        {"a status that cannot be read: pause and rewind, nothing to wait for",
         Command::stop,
         {.statusReadable = false},
         InGame::no,
         {"pause", "rewind"},
         Status::paused},
    });
}

// Only a seekable player is back at position 0 after a stop; otherwise the track stays where it
// was.
TEST(Stop, ReturnsToTheStartOnlyWhenSeekingIsAllowed) {
    EXPECT_EQ(perform(Command::stop, {}).position, 0);
    EXPECT_EQ(perform(Command::stop, {.seekable = false}).position, kMidTrack);
}

// The status shows the pause only after 120 ms. The stop waits at least that long, ends before 200
// ms and sends no second pause.
TEST(Stop, WaitsForAStatusThatLags) {
    const Result r = perform(Command::stop, {.statusLag = 120ms});
    EXPECT_EQ(r.calls, (Calls{"pause", "rewind"}));
    EXPECT_GE(r.took, 120ms);
    EXPECT_LT(r.took, 200ms);
    EXPECT_EQ(r.outcome, Outcome::done);
}

// A lost play is resent once and the player stays paused. A refused play is sent once with nothing
// to wait for. A status 200 ms late is waited for, not answered with another play.
TEST(Play, PlaysAndConfirmsFromTheStatus) {
    check({
        {"paused",
         Command::play,
         {.before = Status::paused},
         InGame::no,
         {"play"},
         Status::playing},
        {"a play the player ignores is sent once more",
         Command::play,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::lost},
         InGame::no,
         {"play", "play"},
         Status::paused},
        {"a refusal: nothing to wait for",
         Command::play,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::refuses},
         InGame::no,
         {"play"},
         Status::paused},
    });
    const Result lagging = perform(Command::play, {.before = Status::paused, .statusLag = 200ms});
    EXPECT_EQ(lagging.calls, (Calls{"play"})) << "a lagging status is waited for, not replayed";
}

// With no status to read, the intent decides what a pause command does: at the countdown's end it
// plays, and at the stretch's end it pauses.
TEST(Pause, WithinAGameAStatusThatCannotBeReadLeavesTheIntentToDecide) {
    check({
        {"the countdown ends: play",
         Command::pause,
         {.before = Status::paused, .statusReadable = false},
         InGame::countdown,
         {"play"},
         Status::playing},
        {"the stretch ends: pause",
         Command::pause,
         {.statusReadable = false},
         InGame::stretch,
         {"pause"},
         Status::paused},
    });
}

// Outside a game there is no intent to choose between play and pause, so an unreadable status
// means nothing is sent.
TEST(Pause, OutsideAGameAnUnreadableStatusSendsNothing) {
    check({{"unreadable",
            Command::pause,
            {.statusReadable = false},
            InGame::no,
            {},
            Status::playing}});
}

// From 0.5, one step up sends 65, so a step is 15 points. 0.95 plus 15 points is 110, kept to 100;
// 0.05 minus 15 points is -10, kept to 0. A missing volume or NaN sends nothing.
TEST(Commands, SkipsAndVolume) {
    check({
        {"next", Command::next, {}, InGame::no, {"next"}, Status::playing},
        {"previous", Command::previous, {}, InGame::stretch, {"previous"}, Status::playing},
        {"volume up with no volume (a media session)",
         Command::volumeUp,
         {},
         InGame::no,
         {},
         Status::playing},
        {"volume down with no volume", Command::volumeDown, {}, InGame::no, {}, Status::playing},
        {"volume up",
         Command::volumeUp,
         {.volume = 0.5},
         InGame::no,
         {"volume 65"},
         Status::playing},
        {"volume up, kept to 100 %",
         Command::volumeUp,
         {.volume = 0.95},
         InGame::no,
         {"volume 100"},
         Status::playing},
        {"volume down, kept to 0",
         Command::volumeDown,
         {.volume = 0.05},
         InGame::no,
         {"volume 0"},
         Status::playing},
        {"a volume that is no number: nothing to step from",
         Command::volumeUp,
         {.volume = std::nan("")},
         InGame::no,
         {},
         Status::playing},
    });
}

// The start's play reads the track's position back once it plays: at the top nothing more is
// sent; further in, one more rewind and no more, whatever the player makes of it. No other
// play reads it.
TEST(Start, APlayFromTheTopIsReadBackAndRewoundOnceWhenTheTrackIsFurtherIn) {
    // This case builds its own run instead of calling perform, because it must also check the
    // position reads and choose the command by game stage.
    struct StartCase {
        const char* what;
        Scene setup;
        InGame game;
        bool joins;
        Calls calls;
        std::int64_t at;  // after
        bool read;        // the position was read back
    };
    // 900'000 µs is left alone and kMidTrack is rewound, so the start's limit for "at the top"
    // lies between 0.9 s and about 12.3 s.
    const std::vector<StartCase> cases = {
        {"at the top",
         {.before = Status::paused, .at = 0},
         InGame::starting,
         false,
         {"play"},
         0,
         true},
        {"just past the top, as a player that has begun shows it",
         {.before = Status::paused, .at = 900'000},
         InGame::starting,
         false,
         {"play"},
         900'000,
         true},
        {"well in: rewound once more",
         {.before = Status::paused},
         InGame::starting,
         false,
         {"play", "rewind"},
         0,
         true},
        {"a rewind that never lands is sent once more, not again and again",
         {.before = Status::paused, .odd = "rewind", .oddly = Behaviour::lost},
         InGame::starting,
         false,
         {"play", "rewind"},
         kMidTrack,
         true},
        {"a player that cannot seek",
         {.before = Status::paused, .seekable = false},
         InGame::starting,
         false,
         {"play", "rewind refused"},
         kMidTrack,
         true},
        {"a replacement joins where its music stands",
         {.before = Status::paused},
         InGame::starting,
         true,
         {"play"},
         kMidTrack,
         false},
        {"a play outside a game",
         {.before = Status::paused},
         InGame::no,
         false,
         {"play"},
         kMidTrack,
         false},
        {"the countdown's end",
         {.before = Status::paused},
         InGame::countdown,
         false,
         {"play"},
         kMidTrack,
         false},
    };
    for (const StartCase& c : cases) {
        FakeTiming timing;
        RecordingPlayer player(timing);
        player.playing = c.setup.before;
        player.positionUs = c.setup.at;
        player.seekable = c.setup.seekable;
        if (c.setup.odd != nullptr) {
            player.behaviour[c.setup.odd] = c.setup.oddly;
        }
        // The countdown's end is a pause command that plays, as in the Pause tests, so that case
        // sends pause, not play.
        const Command command = c.game == InGame::countdown ? Command::pause : Command::play;
        const MusicIntent intent = testsupport::intentFor(c.game, command);
        const Clock::time_point began = timing.now();
        CommandRun run(player, timing, kBounds, began + kBounds.command);
        EXPECT_EQ(run.carryOut(command, intent, c.joins), Outcome::done) << c.what;
        EXPECT_EQ(player.calls, c.calls) << c.what;
        EXPECT_EQ(player.playing, Status::playing) << c.what;
        EXPECT_EQ(player.positionUs, c.at) << c.what;
        // Only the start's own play reads the position back. A joining replacement, a play outside
        // a game and the countdown's end never read it.
        EXPECT_EQ(player.positionReads > 0, c.read) << c.what;
        EXPECT_LE(timing.now() - began, kBounds.command) << c.what;
    }
}

// The game's whole start on one player: its stop's rewind lands, but the position shows it only
// a while later (as a busy browser does); the play waits for it and sends nothing more.
TEST(Start, ARewindThatShowsLateIsWaitedForAndNotSentAgain) {
    // The expected calls are worked out from kBounds.call, so the test holds whatever that bound
    // is. Lags under it are waited out; longer lags get one more rewind.
    for (const auto lag : {0ms, 60ms, 400ms}) {
        FakeTiming timing;
        RecordingPlayer player(timing);
        player.playing = Status::playing;
        player.positionUs = kMidTrack;
        player.positionLag = lag;
        MusicIntent intent;
        intent.gameBegins();
        const Clock::time_point began = timing.now();
        // Stop and play share one deadline, began plus kBounds.start, as a game's two start
        // commands do.
        const Clock::time_point ends = began + kBounds.start;
        for (const Command command : {Command::stop, Command::play}) {
            // The intent must follow each command before that command runs, so the play knows the
            // stop came first.
            intent.follow(command);
            CommandRun run(player, timing, kBounds, ends);
            EXPECT_EQ(run.carryOut(command, intent), Outcome::done) << lag.count();
        }
        // Past one call bound of waiting, it counts as lost and is sent once more.
        const Calls expected = lag < kBounds.call ? Calls{"pause", "rewind", "play"}
                                                  : Calls{"pause", "rewind", "play", "rewind"};
        EXPECT_EQ(player.calls, expected) << lag.count();
        EXPECT_EQ(player.playing, Status::playing) << lag.count();
        EXPECT_LE(timing.now() - began, kBounds.start) << lag.count();
    }
}

// Whether the position read hangs or the rewind hangs, the play has already landed. The player
// ends up playing, while the outcome is timedOut within the command's bound.
TEST(Start, AReadBackThatHangsEndsTheCommandWithinItsBound) {
    for (const char* odd : {"position", "rewind"}) {
        const Result r = perform(Command::play,
                                 {.before = Status::paused, .odd = odd, .oddly = Behaviour::hangs},
                                 InGame::starting);
        EXPECT_EQ(r.after, Status::playing) << odd;
        EXPECT_EQ(r.outcome, Outcome::timedOut) << odd;
        EXPECT_LE(r.took, kBounds.command) << odd;
    }
}

// A call that is never answered costs its bound once: nothing more is asked of the player in
// that command, not even its status.
TEST(Commands, AHungCallCostsTheCommandOnceAndEndsIt) {
    struct HungCase {
        const char* what;
        Command command;
        Scene setup;
        InGame game;
        Calls calls;
    };
    const std::vector<HungCase> cases = {
        {"stop's pause",
         Command::stop,
         {.odd = "pause", .oddly = Behaviour::hangs},
         InGame::no,
         {"pause"}},
        {"stop's rewind",
         Command::stop,
         {.odd = "rewind", .oddly = Behaviour::hangs},
         InGame::no,
         {"pause", "rewind"}},
        {"play",
         Command::play,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::hangs},
         InGame::no,
         {"play"}},
        {"resume",
         Command::pause,
         {.before = Status::paused, .odd = "play", .oddly = Behaviour::hangs},
         InGame::countdown,
         {"play"}},
        {"next", Command::next, {.odd = "next", .oddly = Behaviour::hangs}, InGame::no, {"next"}},
    };
    for (const HungCase& c : cases) {
        const Result r = perform(c.command, c.setup, c.game);
        EXPECT_EQ(r.calls, c.calls) << c.what;
        EXPECT_EQ(r.outcome, Outcome::timedOut) << c.what;
        EXPECT_LE(r.took, kBounds.command) << c.what;
        // A hung rewind, or a hung play inside a pause command, costs one call bound, allowing 10
        // ms of slack, not several.
        if (c.calls.back() == "rewind" || c.command == Command::pause) {
            EXPECT_LE(r.took, kBounds.call + 10ms) << c.what << ": it waits one call bound";
        }
        // At most one status read is allowed, so nothing is read after the hang.
        EXPECT_LE(r.statusReads, 1) << c.what << ": the status was read after the hang";
    }
}

// A closed player gets no calls at all. A player that goes during play keeps its one recorded
// play. Both report gone, and an ordinary stop does not.
TEST(Commands, APlayerThatHasGoneGetsNothingMore) {
    const Result stop = perform(Command::stop, {.closed = true});
    EXPECT_TRUE(stop.calls.empty());
    EXPECT_TRUE(stop.gone);
    EXPECT_EQ(stop.outcome, Outcome::gone);
    const Result play =
        perform(Command::play, {.before = Status::paused, .odd = "play", .oddly = Behaviour::gone});
    EXPECT_EQ(play.calls, (Calls{"play"}));
    EXPECT_TRUE(play.gone);
    EXPECT_EQ(play.outcome, Outcome::gone);
    EXPECT_FALSE(perform(Command::stop, {}).gone);
}

// A player that joins a game under way (the game's one went) is brought to what the game
// means before a command that does not set the music itself, and is never rewound for it.
TEST(MidGame, AReplacementFollowsTheGamesIntentAndIsNeverStartedFromTheTop) {
    struct JoinCase {
        const char* what;
        InGame game;
        Status before;
        Command command;
        Calls calls;
        Status after;
    };
    const std::vector<JoinCase> cases = {
        {"paused, in a stretch, a skip: it plays, then skips",
         InGame::stretch,
         Status::paused,
         Command::next,
         {"play", "next"},
         Status::playing},
        {"playing, in a countdown, a skip: it pauses, then skips",
         InGame::countdown,
         Status::playing,
         Command::next,
         {"pause", "next"},
         Status::paused},
        {"playing, in a stretch, a volume step: nothing but the step",
         InGame::stretch,
         Status::playing,
         Command::volumeUp,
         {},
         Status::playing},
        {"paused, the countdown ends: the command itself plays it",
         InGame::countdown,
         Status::paused,
         Command::pause,
         {"play"},
         Status::playing},
        {"playing, the stretch ends: the command itself pauses it",
         InGame::stretch,
         Status::playing,
         Command::pause,
         {"pause"},
         Status::paused},
    };
    for (const JoinCase& c : cases) {
        // joins is true in every row, and the position must stay at kMidTrack: joining never
        // rewinds.
        const Result r = perform(c.command, {.before = c.before}, c.game, true);
        EXPECT_EQ(r.calls, c.calls) << c.what;
        EXPECT_EQ(r.after, c.after) << c.what;
        EXPECT_EQ(r.position, kMidTrack) << c.what << ": rewound";
        EXPECT_LE(r.took, kBounds.command) << c.what;
    }
    // Outside a game nothing joins anything.
    EXPECT_EQ(perform(Command::next, {.before = Status::paused}, InGame::no, true).calls,
              (Calls{"next"}));
}

}  // namespace
}  // namespace seatrush::player
