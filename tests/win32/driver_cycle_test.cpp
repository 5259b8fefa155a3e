// The Windows driver, a real 1000 ms timer and the real channel, against a stand-in player for
// one whole cycle of the game. Usage: driver_cycle_test.exe <seatrush-driver.exe>

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "standin_client.h"
#include "winproc.h"

namespace {

std::string g_driverPath;

using Ids = std::vector<unsigned>;

// The driver's standard output, collected on a thread of its own.
class OutputCollector {
  public:
    explicit OutputCollector(HANDLE readEnd)
        : readEnd_(readEnd), thread_([this] {
              char buf[1024];
              DWORD n = 0;
              while (ReadFile(readEnd_, buf, sizeof buf, &n, nullptr) != 0 && n > 0) {
                  const std::lock_guard lock(mutex_);
                  text_.append(buf, n);
              }
          }) {}
    ~OutputCollector() {
        thread_.join();  // ends once the driver's end of the pipe is closed
        CloseHandle(readEnd_);
    }
    std::string text() {
        const std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    HANDLE readEnd_;
    std::mutex mutex_;
    std::string text_;
    std::thread thread_;
};

// The driver's lines without their time stamps ("  12.345 tick" -> "tick").
std::vector<std::string> events(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto stamp = line.find_first_not_of(' ');
        const auto space = line.find(' ', stamp);
        out.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return out;
}

void writeLine(HANDLE pipe, const char* text) {
    DWORD written = 0;
    ASSERT_NE(WriteFile(pipe, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr), 0);
}

TEST(DriverCycle, StartGivesStopPlayThenPauseAfterTheStretchAndAgainTenTicksLater) {
    ASSERT_FALSE(g_driverPath.empty()) << "usage: driver_cycle_test <seatrush-driver.exe>";
    ASSERT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr) << "another player window is up";
    standin::StandIn player("seatrush driver cycle", 90);

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inRead = nullptr;
    HANDLE inWrite = nullptr;
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    ASSERT_NE(CreatePipe(&inRead, &inWrite, &inherit, 0), 0);
    ASSERT_NE(CreatePipe(&outRead, &outWrite, &inherit, 0), 0);
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);

    DWORD exitCode = STILL_ACTIVE;
    std::vector<std::string> lines;
    {
        OutputCollector output(outRead);
        {
            wintest::Child driver("\"" + wintest::windowsPath(g_driverPath) + "\"", inRead,
                                  outWrite);
            CloseHandle(inRead);
            CloseHandle(outWrite);

            // Let it come up (it prints its creation) before the game starts.
            EXPECT_TRUE(
                wintest::waitFor([&] { return output.text().find("create") != std::string::npos; },
                                 std::chrono::seconds(20)));
            writeLine(inWrite, "start\n");
            // stop, play, then two pauses: at most 24 + 10 ticks.
            EXPECT_TRUE(wintest::waitFor([&] { return player.received().size() >= 4; },
                                         std::chrono::seconds(40), std::chrono::milliseconds(100)))
                << output.text();
            writeLine(inWrite, "stop\n");
            EXPECT_TRUE(wintest::waitFor([&] { return player.received().size() >= 5; },
                                         std::chrono::seconds(5)));
            CloseHandle(inWrite);  // the end of input ends the driver
            exitCode = driver.wait(std::chrono::seconds(10));
        }
        lines = events(output.text());
        std::printf("driver output:\n%s", output.text().c_str());
    }
    EXPECT_EQ(exitCode, 0U) << "the driver ends with code 0 at the end of its input";

    const auto got = player.received();
    Ids ids;
    for (const auto& r : got) {
        ids.push_back(static_cast<unsigned>(r.wParam));
    }
    ASSERT_EQ(ids, (Ids{40047, 40045, 40046, 40046, 40047})) << "stop, play, pause, pause, stop";

    // Ticks counted in the driver's own output, between the sends.
    auto at = [&lines](const std::string& what, std::size_t from = 0) {
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i] == what) {
                return i;
            }
        }
        return lines.size();
    };
    auto ticksBetween = [&lines](std::size_t a, std::size_t b) {
        int n = 0;
        for (std::size_t i = a; i < b && i < lines.size(); ++i) {
            n += lines[i] == "tick" ? 1 : 0;
        }
        return n;
    };
    const std::size_t play = at("send play");
    const std::size_t pause1 = at("send pause", play);
    const std::size_t pause2 = at("send pause", pause1 + 1);
    ASSERT_LT(pause2, lines.size());
    const int stretch = ticksBetween(play, pause1);
    EXPECT_GE(stretch, 10);
    EXPECT_LE(stretch, 24);
    EXPECT_EQ(ticksBetween(pause1, pause2), 10);
    // The stretch is the one length drawn at Start (0..14) plus 10.
    int draws = 0;
    for (std::size_t i = 0; i < play; ++i) {
        if (lines[i].rfind("draw ", 0) == 0) {
            ++draws;
            EXPECT_EQ(stretch, 10 + std::stoi(lines[i].substr(5)));
        }
    }
    EXPECT_EQ(draws, 1);

    // And in the player's own time: the ticks are real seconds. The first tick after Start
    // comes up to a second later (the timer keeps the rhythm it had), the pause exactly ten.
    const LONGLONG firstStretch = got[2].ms - got[1].ms;
    const LONGLONG pause = got[3].ms - got[2].ms;
    std::printf("stretch %d ticks, %lld ms; pause %lld ms\n", stretch, firstStretch, pause);
    EXPECT_GT(firstStretch, (stretch - 1) * 1000LL - 250);
    EXPECT_LT(firstStretch, stretch * 1000LL + 250);
    EXPECT_NEAR(static_cast<double>(pause), 10000.0, 250.0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        g_driverPath = argv[1];
    }
    return RUN_ALL_TESTS();
}
