// The Windows player's holding of its choice: once per game, at its first word; afresh when
// nothing was found or the session has gone; per word outside a game; and the time each word
// is given, within a word's bound and, for a start's two words, within the start's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chooser.h"
#include "fake_session.h"

namespace seatrush::player::smtc {
namespace {

using test::FakeTiming;
using namespace std::chrono_literals;

struct FakeWinamp final : WinampSource {
    WinampAnswer answer = WinampAnswer::absent;
    int asked = 0;
    std::vector<Command> received;
    WinampAnswer ask() override {
        ++asked;
        return answer;
    }
    void perform(Command c) override {
        if (answer != WinampAnswer::absent) {
            received.push_back(c);
        }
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
        Clock::duration given;  // from the word's beginning to its end
    };
    std::vector<Word> words;
    Clock::time_point wordBegan{};

    Choice choose(WinampAnswer winamp, Clock::time_point) override {
        ++chosen;
        timing.sleep(chooseTakes);
        return chooseMusic(winamp, present);
    }
    void perform(Command c, const MusicIntent& intent, Clock::time_point until) override {
        words.push_back({c, intent.wantsPlaying(), until - wordBegan});
        timing.sleep(takes);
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

// A game does not wander off to another player mid-game: its words go to its choice (which
// drops them once that session has closed), and the next game chooses afresh.
TEST_F(Chooser, TheChoiceHoldsToTheGamesEndAndTheNextGameChoosesAfresh) {
    sessions.present = {{Status::playing, true}};
    start();
    sessions.present = {{Status::closed, false}, {Status::playing, true}};
    word(Command::pause);
    EXPECT_EQ(sessions.chosen, 1);
    player.gameEnds();
    start();
    EXPECT_EQ(sessions.chosen, 2);
    EXPECT_EQ(sessions.words.size(), 5u);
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
