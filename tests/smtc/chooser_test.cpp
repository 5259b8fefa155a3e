// The Windows player's holding of its choice: once per game, at its first command; afresh when
// nothing was found or the game's music has gone (then within the same command, the
// replacement told that it joins a game under way); per command outside a game; and the time
// each command is given, within a command's bound and, for a start's two, within the start's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chooser.h"
#include "recording_player.h"

namespace seatrush::player::smtc {
namespace {

using player::test::FakeTiming;
using namespace std::chrono_literals;

struct FakeWinamp final : WinampSource {
    WinampAnswer answer = WinampAnswer::absent;
    int asked = 0;
    std::vector<Command> received;
    WinampAnswer ask() override {
        ++asked;
        return answer;
    }
    Outcome perform(Command c) override {
        if (answer == WinampAnswer::absent) {
            return Outcome::gone;
        }
        received.push_back(c);
        return Outcome::done;
    }
};

struct FakeSessions final : SessionSource {
    explicit FakeSessions(FakeTiming& t) : timing(t) {}
    FakeTiming& timing;
    std::vector<SessionSeen> present;
    Clock::duration takes = 0ms;        // each word's time
    Clock::duration chooseTakes = 0ms;  // each choice's
    int chosen = 0;
    int released = 0;
    struct Word {
        Command command;
        bool wantsPlaying;
        Clock::duration given;  // from the command's beginning to its end
        std::size_t session;    // which one of `present` it went to
        bool joins;
    };
    std::vector<Word> words;
    Clock::time_point wordBegan{};
    std::size_t held = 0;

    Choice choose(WinampAnswer winamp, Clock::time_point) override {
        ++chosen;
        timing.sleep(chooseTakes);
        const Choice c = chooseMusic(winamp, present);
        held = c.session;
        return c;
    }
    Outcome perform(Command c, const MusicIntent& intent, bool joins,
                    Clock::time_point until) override {
        words.push_back({c, intent.wantsPlaying(), until - wordBegan, held, joins});
        timing.sleep(takes);
        return present[held].status == Status::closed ? Outcome::gone : Outcome::done;
    }
    void release() override { ++released; }
};

class Chooser : public ::testing::Test {
  protected:
    void word(Command c) {
        sessions.wordBegan = timing.now();
        player.perform(c);
    }
    void start() {
        player.gameBegins();
        word(Command::stop);
        word(Command::play);
    }

    FakeTiming timing;
    FakeWinamp winamp;
    FakeSessions sessions{timing};
    ChoosingPlayer player{winamp, sessions, timing};
};

TEST_F(Chooser, AGameChoosesAtItsFirstWordAndHoldsTheSessionToItsEnd) {
    sessions.present = {{Status::playing, true}};
    start();
    word(Command::pause);
    word(Command::pause);
    winamp.answer = WinampAnswer::notPlaying;  // started mid-game: the session stays the music
    word(Command::stop);
    player.gameEnds();
    EXPECT_EQ(sessions.chosen, 1);
    EXPECT_EQ(winamp.asked, 1);
    ASSERT_EQ(sessions.words.size(), 5u);
    EXPECT_TRUE(winamp.received.empty());
    // The game's intent travels with each word: playing after the start, paused, playing again.
    EXPECT_TRUE(sessions.words[1].wantsPlaying);
    EXPECT_FALSE(sessions.words[2].wantsPlaying);
    EXPECT_TRUE(sessions.words[3].wantsPlaying);
    EXPECT_EQ(sessions.released, 1);
}

TEST_F(Chooser, AWinampWindowThatPlaysIsTheMusicAndThePlayingSessionGetsNothing) {
    winamp.answer = WinampAnswer::playing;
    sessions.present = {{Status::playing, true}};
    start();
    word(Command::stop);
    EXPECT_TRUE(sessions.words.empty());
    EXPECT_EQ(winamp.received, (std::vector<Command>{Command::stop, Command::play, Command::stop}));
}

// A hung window costs one bound per word, as ever: after its status query went unanswered, the
// word's command is not sent to it (it would only wait once more).
TEST_F(Chooser, AWindowThatDoesNotAnswerGetsNoCommandInThatWord) {
    winamp.answer = WinampAnswer::unanswered;
    word(Command::pause);  // outside a game: asked, and not sent
    EXPECT_TRUE(winamp.received.empty());
    start();  // the stop chooses (asked, not sent); the play goes to the window held
    EXPECT_EQ(winamp.received, (std::vector<Command>{Command::play}));
    EXPECT_EQ(winamp.asked, 2);
}

TEST_F(Chooser, NothingFoundIsLookedForAgainAtEveryWord) {
    start();
    EXPECT_TRUE(sessions.words.empty());
    winamp.answer = WinampAnswer::notPlaying;  // a player started mid-game
    word(Command::pause);
    EXPECT_EQ(winamp.received, (std::vector<Command>{Command::pause}));
    word(Command::pause);
    EXPECT_EQ(winamp.asked, 3) << "once found, it is held";
}

// The game's music that goes away is replaced at once, by the same order of choice; the
// replacement hears the rest of the game, told that it joins one under way, and the next game
// chooses afresh.
TEST_F(Chooser, AGoneSessionIsReplacedByTheSameOrderAndTheNextGameChoosesAfresh) {
    sessions.present = {{Status::playing, true}, {Status::paused, false}};
    start();
    EXPECT_EQ(sessions.chosen, 1);
    sessions.present[0].status = Status::closed;
    word(Command::pause);  // the stretch ends: the session is found gone
    ASSERT_EQ(sessions.words.size(), 4u);
    EXPECT_EQ(sessions.chosen, 2) << "chosen again within the same command";
    EXPECT_EQ(sessions.words[3].session, 1u);
    EXPECT_TRUE(sessions.words[3].joins);
    EXPECT_FALSE(sessions.words[3].wantsPlaying) << "it follows the game: paused in the countdown";
    word(Command::pause);
    EXPECT_EQ(sessions.chosen, 2) << "the replacement is held";
    EXPECT_FALSE(sessions.words[4].joins);
    player.gameEnds();
    start();
    EXPECT_EQ(sessions.chosen, 3);
    EXPECT_FALSE(sessions.words[5].joins) << "a game's first choice joins nothing";
}

TEST_F(Chooser, AWinampWindowThatGoesMidGameIsReplacedByAPlayingSession) {
    winamp.answer = WinampAnswer::playing;
    sessions.present = {{Status::playing, true}};
    start();
    winamp.answer = WinampAnswer::absent;
    word(Command::pause);
    ASSERT_EQ(sessions.words.size(), 1u);
    EXPECT_TRUE(sessions.words[0].joins);
    EXPECT_EQ(winamp.received, (std::vector<Command>{Command::stop, Command::play}));
}

TEST_F(Chooser, OutsideAGameEveryWordChooses) {
    sessions.present = {{Status::paused, true}};
    word(Command::pause);
    word(Command::next);
    EXPECT_EQ(sessions.chosen, 2);
    EXPECT_EQ(sessions.words.size(), 2u);
}

TEST_F(Chooser, AStartsTwoWordsShareItsBoundTheChoiceIncluded) {
    const Bounds b;
    sessions.present = {{Status::playing, true}};
    sessions.chooseTakes = 250ms;  // slow sessions: the choice and each word take long
    sessions.takes = 300ms;
    start();
    ASSERT_EQ(sessions.words.size(), 2u);
    // "stop" has its word, the choice included: it ends 400 ms after it began.
    EXPECT_EQ(sessions.words[0].given, b.command);
    // "play" began 550 ms into the start and gets what is left of its 900 ms, not a word.
    EXPECT_EQ(sessions.words[1].given, b.start - 550ms);
    // A later word has a whole word again, also one that comes 850 ms into the start, while
    // its bound runs: a Stop clicked just after Start.
    word(Command::stop);
    EXPECT_EQ(sessions.words[2].given, b.command);
    timing.sleep(10s);
    word(Command::pause);
    EXPECT_EQ(sessions.words[3].given, b.command);
}

}  // namespace
}  // namespace seatrush::player::smtc
