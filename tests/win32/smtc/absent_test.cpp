// The Windows player where the system has no media sessions at all (the class is not
// registered, as in a stock Wine): every word goes nowhere, at once, and nothing is shown.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "player.h"
#include "sessions_client.h"

namespace {

using seatrush::player::Command;

// Windows of this process that are shown (an error box would be one).
BOOL CALLBACK countOurs(HWND hwnd, LPARAM count) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) != 0) {
        ++*reinterpret_cast<int*>(count);
    }
    return TRUE;
}

int shownWindows() {
    int n = 0;
    EnumWindows(countOurs, reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST(NoSessions, EveryWordGoesNowhereAtOnceAndNothingIsShown) {
    standin_sessions::Registration::remove();
    ASSERT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr) << "another player window is up";
    const auto t0 = std::chrono::steady_clock::now();
    auto player = seatrush::player::makePlatformPlayer();
    player->gameBegins();
    const auto t1 = std::chrono::steady_clock::now();
    for (const Command c :
         {Command::stop, Command::play, Command::pause, Command::pause, Command::next,
          Command::previous, Command::volumeUp, Command::volumeDown, Command::stop}) {
        player->perform(c);
    }
    player->gameEnds();
    // Outside a game too, and a second game: nothing is remembered that could go wrong later.
    player->perform(Command::pause);
    player->gameBegins();
    player->perform(Command::stop);
    player->gameEnds();
    const auto t2 = std::chrono::steady_clock::now();
    const auto ms = [](auto a, auto b) {
        return std::chrono::duration_cast<std::chrono::microseconds>(b - a).count() / 1000.0;
    };
    std::printf("no sessions: made and began in %.1f ms; 12 words and a second game in %.1f ms\n",
                ms(t0, t1), ms(t1, t2));
    // "No delay": far below one word's bound of 400 ms, with room for a loaded machine.
    EXPECT_LT(ms(t1, t2), 100.0);
    EXPECT_EQ(shownWindows(), 0) << "a window (an error box?) was shown";
}

}  // namespace
