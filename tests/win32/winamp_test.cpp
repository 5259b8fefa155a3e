// The Winamp player, through the real remote, and its window on its own, against stand-in players
// in processes of their own.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "player.h"
#include "remote.h"
#include "standin_client.h"
#include "winamp_window.h"

namespace {

using seatrush::PlayerRemote;
using standin::StandIn;
using Ids = std::vector<unsigned>;
using Clock = std::chrono::steady_clock;

using seatrush::player::Command;
using seatrush::player::winamp::WinampWindow;

// The bound on one message to a player that does not answer.
const auto kReplyBound = seatrush::player::Bounds{}.winampMessage;

class WinampTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { player_ = new StandIn("seatrush winamp test"); }
    static void TearDownTestSuite() {
        delete player_;
        player_ = nullptr;
    }
    void SetUp() override { player_->clear(); }

    static StandIn* player_;
    std::unique_ptr<seatrush::player::Player> ours_ = seatrush::player::makePlatformPlayer();
    PlayerRemote remote_{*ours_};
};

StandIn* WinampTest::player_ = nullptr;

struct WordCase {
    const char* word;
    Ids ids;
};

TEST_F(WinampTest, EachWordSendsItsIdsAsWmCommandWithZeroLParam) {
    const WordCase cases[] = {
        {"next", {40048}},
        {"prev", {40044}},
        {"pause", {40046}},
        {"play", {40045}},
        {"stop", {40047}},
        {"volup", {40058, 40058, 40058}},
        {"voldown", {40059, 40059, 40059}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        player_->clear();
        remote_.controlwinamp(c.word);
        // Synchronous: everything has arrived when the call returns.
        const auto got = player_->received();
        Ids ids;
        for (const auto& r : got) {
            ids.push_back(static_cast<unsigned>(r.wParam));  // the whole wParam: high word 0
            EXPECT_EQ(r.lParam, 0);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(WinampTest, AGameOfWordsArrivesInTheOrderOfTheCalls) {
    for (const char* word : {"stop", "play", "pause", "pause", "volup", "stop", "prev"}) {
        remote_.controlwinamp(word);
    }
    EXPECT_EQ(player_->ids(), (Ids{40047, 40045, 40046, 40046, 40058, 40058, 40058, 40047, 40044}));
}

TEST_F(WinampTest, WordsNotInTheTableSendNothing) {
    for (const char* word : {"Pause", "PAUSE", "pause ", "", " pause", "pau", "volu", "Play"}) {
        SCOPED_TRACE(std::string("\"") + word + "\"");
        player_->clear();
        remote_.controlwinamp(word);
        // A marker behind it: whatever the word had sent would have arrived before it.
        remote_.controlwinamp("next");
        EXPECT_EQ(player_->ids(), Ids{40048});
    }
    // A word is compared whole, embedded zero bytes included.
    player_->clear();
    remote_.controlwinamp(std::string_view("play\0", 5));
    EXPECT_EQ(player_->ids(), Ids{});
}

TEST_F(WinampTest, OnlyTheWindowTheLookupYieldsReceives) {
    StandIn second("seatrush winamp test, second");
    const HWND found = FindWindowA("Winamp v1.x", nullptr);
    ASSERT_TRUE(found == player_->window() || found == second.window());
    remote_.controlwinamp("volup");
    remote_.controlwinamp("play");
    const Ids sent{40058, 40058, 40058, 40045};
    EXPECT_EQ(player_->ids(), found == player_->window() ? sent : Ids{});
    EXPECT_EQ(second.ids(), found == second.window() ? sent : Ids{});
}

// A stand-in that stops pumping messages: no call waits much past the bound, and a volume word
// with its three messages waits for one bound, not three.
TEST_F(WinampTest, AHungPlayerHoldsACallForOneBoundAtMost) {
    player_->hang(2000);
    for (const char* word : {"pause", "volup", "voldown", "stop"}) {
        SCOPED_TRACE(word);
        const auto t0 = Clock::now();
        remote_.controlwinamp(word);
        const auto waited = Clock::now() - t0;
        std::printf("  %-8s to a hung player returned after %lld ms\n", word,
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
        EXPECT_LT(waited, 2 * kReplyBound);
    }
    // It answers again once it pumps again, and the next call reaches it: nothing is remembered.
    ASSERT_TRUE(wintest::waitFor(
        [] {
            DWORD_PTR r = 0;
            return SendMessageTimeoutA(player_->window(), standin::kCount, 0, 0, SMTO_NORMAL, 50,
                                       &r) != 0;
        },
        std::chrono::seconds(10)));
    player_->clear();
    remote_.controlwinamp("play");
    EXPECT_EQ(player_->ids(), Ids{40045});
}

// The window on its own, as a chooser uses it: each message bounded, and a window that missed
// its bound is absent from then on, at no further wait; a fresh lookup finds the player again.
TEST_F(WinampTest, AWindowThatMissedItsBoundIsAbsentFromThenOn) {
    WinampWindow window = WinampWindow::find();
    ASSERT_EQ(window.handle(), player_->window());
    EXPECT_TRUE(window.perform(Command::volumeDown));
    EXPECT_EQ(player_->ids(), (Ids{40059, 40059, 40059}));

    player_->hang(1000);
    const auto t0 = Clock::now();
    EXPECT_FALSE(window.perform(Command::volumeUp));
    const auto waited = Clock::now() - t0;
    EXPECT_GE(waited, kReplyBound - std::chrono::milliseconds(20));
    EXPECT_LT(waited, 2 * kReplyBound);
    EXPECT_FALSE(window.found());
    const auto t1 = Clock::now();
    EXPECT_FALSE(window.send(40045));
    EXPECT_LT(Clock::now() - t1, std::chrono::milliseconds(20));

    ASSERT_TRUE(wintest::waitFor(
        [] {
            DWORD_PTR r = 0;
            return SendMessageTimeoutA(player_->window(), standin::kCount, 0, 0, SMTO_NORMAL, 50,
                                       &r) != 0;
        },
        std::chrono::seconds(10)));
    player_->clear();
    WinampWindow again = WinampWindow::find();
    EXPECT_TRUE(again.perform(Command::next));
    EXPECT_EQ(player_->ids(), Ids{40048});
}

// No player at all, and a player that comes up between two calls. Runs without the suite's
// stand-in, so it has one of its own.
TEST(WinampWithoutPlayer, NothingIsSentAndTheNextCallFindsANewPlayer) {
    // The suite's stand-in is gone once its tests have run; make sure no other is about.
    ASSERT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr)
        << "a window of the player's class is already there";
    const auto ours = seatrush::player::makePlatformPlayer();
    PlayerRemote remote(*ours);
    const auto t0 = Clock::now();
    for (const char* word : {"next", "prev", "pause", "play", "stop", "volup", "voldown", "x"}) {
        remote.controlwinamp(word);  // no window: returns, reports nothing
    }
    EXPECT_LT(Clock::now() - t0, kReplyBound);

    StandIn late("seatrush late player");
    remote.controlwinamp("play");
    remote.controlwinamp("pause");
    EXPECT_EQ(late.ids(), (Ids{40045, 40046}));

    // A player replaced between two calls: the next call reaches the new one, not the old.
    late.close();
    StandIn again("seatrush player started again");
    remote.controlwinamp("stop");
    EXPECT_EQ(again.ids(), Ids{40047});

    // And with the player gone again, calls go back to sending nothing, at once.
    again.close();
    const auto t1 = Clock::now();
    remote.controlwinamp("volup");
    EXPECT_LT(Clock::now() - t1, kReplyBound);
}

}  // namespace
