// The Windows driver, a real 1000 ms timer and the real player, against a stand-in player for
// one whole cycle of the game, and the tick source's rules seen in the driver's own output.
// Usage: driver_cycle_test.exe <seatrush-driver.exe>

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "smtc/sessions_client.h"
#include "standin_client.h"
#include "winproc.h"

namespace {

std::string g_driverPath;

// A busy machine makes a timer's message late, never early: the tests hold a tick tightly on
// the early side and allow this much on the late one, so that they pass on two loaded cores
// and still tell a tick that came too soon, or a rhythm that was not restarted.
constexpr long long kEarlyMs = 250;
constexpr long long kLateMs = 2500;

using Ids = std::vector<unsigned>;
using namespace std::chrono_literals;

// One line of the driver's output: "  12.345 tick" -> {12345, "tick"}.
struct Event {
    long long ms;
    std::string text;
};

// The driver, started with its standard input and output on pipes of ours.
class DriverRun {
  public:
    DriverRun() {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE inRead = nullptr;
        HANDLE outWrite = nullptr;
        if (CreatePipe(&inRead, &inWrite_, &inherit, 0) == 0 ||
            CreatePipe(&outRead_, &outWrite, &inherit, 0) == 0) {
            throw std::runtime_error("cannot make pipes");
        }
        SetHandleInformation(inWrite_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(outRead_, HANDLE_FLAG_INHERIT, 0);
        std::string line = "\"";
        line += wintest::windowsPath(g_driverPath);
        line += "\"";
        driver_ = std::make_unique<wintest::Child>(line, inRead, outWrite);
        CloseHandle(inRead);
        CloseHandle(outWrite);
        reader_ = std::thread([this] {
            char buf[1024];
            DWORD n = 0;
            while (ReadFile(outRead_, buf, sizeof buf, &n, nullptr) != 0 && n > 0) {
                const std::lock_guard lock(mutex_);
                text_.append(buf, n);
            }
        });
    }
    DriverRun(const DriverRun&) = delete;
    DriverRun& operator=(const DriverRun&) = delete;
    ~DriverRun() {
        closeInput();
        driver_.reset();  // ends it if it is still running, which closes its output
        reader_.join();
        CloseHandle(outRead_);
    }

    void write(const char* text) {
        DWORD written = 0;
        WriteFile(inWrite_, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    }
    void closeInput() {
        if (inWrite_ != nullptr) {
            CloseHandle(inWrite_);
            inWrite_ = nullptr;
        }
    }
    // Closes its input and returns its exit code (STILL_ACTIVE if it did not end in time).
    DWORD finish() {
        closeInput();
        return driver_->wait(10s);
    }

    std::string text() {
        const std::lock_guard lock(mutex_);
        return text_;
    }
    bool printed(const std::string& what) {
        for (const Event& e : events()) {
            if (e.text == what) {
                return true;
            }
        }
        return false;
    }
    std::vector<Event> events() {
        std::vector<Event> out;
        std::istringstream in(text());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const auto stamp = line.find_first_not_of(' ');
            const auto dot = line.find('.', stamp);
            const auto space = line.find(' ', stamp);
            if (stamp == std::string::npos || dot == std::string::npos ||
                space == std::string::npos) {
                continue;  // unterminated last line
            }
            out.push_back({std::stoll(line.substr(stamp, dot - stamp)) * 1000 +
                               std::stoll(line.substr(dot + 1, space - dot - 1)),
                           line.substr(space + 1)});
        }
        return out;
    }

  private:
    HANDLE inWrite_ = nullptr;
    HANDLE outRead_ = nullptr;
    std::unique_ptr<wintest::Child> driver_;
    std::mutex mutex_;
    std::string text_;
    std::thread reader_;
};

std::size_t find(const std::vector<Event>& ev, const std::string& what, std::size_t from = 0) {
    for (std::size_t i = from; i < ev.size(); ++i) {
        if (ev[i].text == what) {
            return i;
        }
    }
    return ev.size();
}

int ticksBetween(const std::vector<Event>& ev, std::size_t a, std::size_t b) {
    int n = 0;
    for (std::size_t i = a; i < b && i < ev.size(); ++i) {
        n += ev[i].text == "tick" ? 1 : 0;
    }
    return n;
}

class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(g_driverPath.empty()) << "usage: driver_cycle_test <seatrush-driver.exe>";
        ASSERT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr) << "another player window is up";
    }
};

TEST_F(DriverTest, StartGivesStopPlayThenPauseAfterTheStretchAndAgainTenTicksLater) {
    standin::StandIn player("seatrush driver cycle", 90);
    DWORD exitCode = STILL_ACTIVE;
    std::vector<Event> ev;
    {
        DriverRun driver;
        // Let it come up (it prints its creation) before the game starts.
        ASSERT_TRUE(wintest::waitFor([&] { return driver.printed("create"); }, 20s));
        driver.write("start\n");
        // stop, play, then two pauses: at most 24 + 10 ticks.
        EXPECT_TRUE(wintest::waitFor([&] { return player.received().size() >= 4; }, 40s, 100ms))
            << driver.text();
        driver.write("stop\n");
        EXPECT_TRUE(wintest::waitFor([&] { return player.received().size() >= 5; }, 5s));
        exitCode = driver.finish();  // the end of input ends the driver
        ev = driver.events();
        std::printf("driver output:\n%s", driver.text().c_str());
    }
    EXPECT_EQ(exitCode, 0U) << "the driver ends with code 0 at the end of its input";

    const auto got = player.received();
    Ids ids;
    for (const auto& r : got) {
        ids.push_back(static_cast<unsigned>(r.wParam));
    }
    ASSERT_EQ(ids, (Ids{40047, 40045, 40046, 40046, 40047})) << "stop, play, pause, pause, stop";

    // Ticks counted in the driver's own output, between the sends.
    const std::size_t play = find(ev, "send play");
    const std::size_t pause1 = find(ev, "send pause", play);
    const std::size_t pause2 = find(ev, "send pause", pause1 + 1);
    ASSERT_LT(pause2, ev.size());
    const int stretch = ticksBetween(ev, play, pause1);
    EXPECT_GE(stretch, 10);
    EXPECT_LE(stretch, 24);
    EXPECT_EQ(ticksBetween(ev, pause1, pause2), 10);
    // The stretch is the one length drawn at Start (0..14) plus 10.
    int draws = 0;
    for (std::size_t i = 0; i < play; ++i) {
        if (ev[i].text.rfind("draw ", 0) == 0) {
            ++draws;
            EXPECT_EQ(stretch, 10 + std::stoi(ev[i].text.substr(5)));
        }
    }
    EXPECT_EQ(draws, 1);

    // And in the player's own time: the ticks are real seconds. The first tick after Start
    // comes up to a second later (the timer keeps the rhythm it had), the pause exactly ten.
    const LONGLONG firstStretch = got[2].ms - got[1].ms;
    const LONGLONG pause = got[3].ms - got[2].ms;
    std::printf("stretch %d ticks, %lld ms; pause %lld ms\n", stretch, firstStretch, pause);
    EXPECT_GT(firstStretch, (stretch - 1) * 1000LL - kEarlyMs);
    EXPECT_LT(firstStretch, stretch * 1000LL + kLateMs);
    EXPECT_GE(pause, 10000 - kEarlyMs);
    EXPECT_LE(pause, 10000 + kLateMs);
}

// No "Winamp v1.x" window, one media session playing mid-track (the stand-in, activated by
// the driver's combase): the same cycle goes to the session, from the track's top.
TEST_F(DriverTest, OnAPlayingSessionTheCycleGoesToTheSessionFromTheTop) {
    const standin_sessions::Registration registration;
    const standin_sessions::ControlFile sessions("seatrush-driver-sessions");
    sessions.add("session spotify status=Playing position=42000");
    sessions.add("current spotify");
    const auto ops = [&] { return standin_sessions::operationsOf(sessions.log(), "spotify"); };
    std::vector<standin_sessions::Call> log;
    {
        DriverRun driver;  // inherits the control file's name
        ASSERT_TRUE(wintest::waitFor([&] { return driver.printed("create"); }, 20s));
        driver.write("start\n");
        // pause, seek 0, play; then the two pauses: at most 24 + 10 ticks.
        EXPECT_TRUE(wintest::waitFor([&] { return ops().size() >= 5; }, 40s, 100ms))
            << driver.text();
        driver.write("stop\n");
        EXPECT_TRUE(wintest::waitFor([&] { return ops().size() >= 7; }, 5s));
        EXPECT_EQ(driver.finish(), 0U);
        std::printf("driver output:\n%s", driver.text().c_str());
        log = sessions.log();
    }
    std::vector<std::int64_t> at;
    std::vector<std::string> asked;
    for (const auto& c : log) {
        if (c.who == "spotify" && !standin_sessions::operationsOf({c}, "spotify").empty()) {
            asked.push_back(c.what);
            at.push_back(c.ms);
        }
    }
    ASSERT_EQ(asked, (std::vector<std::string>{"pause", "seek 0", "play", "pause", "play", "pause",
                                               "seek 0"}))
        << "Start: to the top and play; the pause and the resume; Stop: paused at the top";
    const std::int64_t stretch = at[3] - at[2];
    const std::int64_t pause = at[4] - at[3];
    std::printf("session: stretch %lld ms, pause %lld ms\n", static_cast<long long>(stretch),
                static_cast<long long>(pause));
    EXPECT_GE(stretch, 9000 - kEarlyMs);
    EXPECT_LE(stretch, 24000 + kLateMs);
    EXPECT_GE(pause, 10000 - kEarlyMs);
    EXPECT_LE(pause, 10000 + kLateMs);
}

// The tick source: it runs from creation; Stop turns it off (no ticks); Start after that turns
// it on afresh (the first tick a whole second later). No player at all: the game runs on.
TEST_F(DriverTest, TimerOffStopsTheTicksAndOnAfterThatStartsAFreshSecond) {
    DriverRun driver;
    ASSERT_TRUE(wintest::waitFor([&] { return driver.printed("create"); }, 20s));
    ASSERT_TRUE(wintest::waitFor([&] { return driver.printed("tick"); }, 3s))
        << "ticks from creation on";
    driver.write("start\n");
    std::this_thread::sleep_for(1500ms);
    driver.write("stop\n");
    std::this_thread::sleep_for(2500ms);
    driver.write("start\n");
    // Two ticks of the fresh second, however late a busy machine makes them.
    const auto ticksSinceSecondStart = [&] {
        const auto ev = driver.events();
        const std::size_t second = find(ev, "start", find(ev, "stop"));
        return ticksBetween(ev, second, ev.size());
    };
    EXPECT_TRUE(wintest::waitFor([&] { return ticksSinceSecondStart() >= 2; }, 10s, 50ms));
    driver.write("stop\n");
    EXPECT_EQ(driver.finish(), 0U);
    const auto ev = driver.events();
    std::printf("driver output:\n%s", driver.text().c_str());

    const std::size_t stop1 = find(ev, "stop");
    const std::size_t start2 = find(ev, "start", stop1);
    const std::size_t stop2 = find(ev, "stop", start2);
    ASSERT_LT(stop2, ev.size());
    EXPECT_EQ(ticksBetween(ev, stop1, start2), 0) << "no tick while the timer is off";
    const std::size_t tick1 = find(ev, "tick", start2);
    const std::size_t tick2 = find(ev, "tick", tick1 + 1);
    ASSERT_LT(tick2, stop2) << "two ticks after the second start, before its stop";
    for (const long long gap : {ev[tick1].ms - ev[start2].ms, ev[tick2].ms - ev[tick1].ms}) {
        EXPECT_GE(gap, 1000 - kEarlyMs);
        EXPECT_LE(gap, 1000 + kLateMs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        g_driverPath = argv[1];
    }
    return RUN_ALL_TESTS();
}
