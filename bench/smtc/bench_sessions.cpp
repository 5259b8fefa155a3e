// One word through the media-session transport against one through the "Winamp v1.x" window,
// in one run under Wine: the stand-in media sessions (activated by combase under the system's
// class name) and the stand-in player window, both answering at once, so that the figures are
// what each way of reaching a player costs the window's thread.
//   bench_sessions ROUNDS
// Prints "sessions  median <ms> ms" and "winamp  median <ms> ms" lines (and each's spread).

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "intent.h"
#include "sessions_client.h"
#include "standin_client.h"
#include "transport.h"
#include "winamp_window.h"

namespace {

using seatrush::player::Command;
using seatrush::player::MusicIntent;
using Clock = std::chrono::steady_clock;
namespace smtc = seatrush::player::smtc;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median;
    double low;
    double high;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void print(const char* who, const Figures& f) {
    std::printf("%-9s median %.3f ms  (min %.3f, max %.3f)\n", who, f.median, f.low, f.high);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 101;
    try {
        standin_sessions::Registration registration;
        standin_sessions::InProcess sessions;
        sessions.script(
            {"reset", "session bench status=Playing seek=1 delay=0 lag=0", "current bench"});
        standin::StandIn window("bench");

        // A game's pause words, alternately pausing and resuming: each one's call, its
        // completion and the status read back that confirms it.
        smtc::SessionTransport transport;
        MusicIntent intent;
        intent.gameBegins();
        intent.follow(Command::stop);
        intent.follow(Command::play);
        const smtc::Choice held =
            transport.choose(smtc::WinampAnswer::absent, Clock::now() + std::chrono::seconds(5));
        if (held.kind != smtc::Choice::Kind::session) {
            std::fprintf(stderr, "the stand-in session was not found\n");
            return 1;
        }
        std::vector<double> ours;
        std::vector<double> winamp;
        for (int i = 0; i < rounds; ++i) {
            intent.follow(Command::pause);
            const auto t0 = Clock::now();
            transport.perform(Command::pause, intent, false, t0 + std::chrono::milliseconds(400));
            ours.push_back(ms(Clock::now() - t0));

            // The same word to the window: looked up and sent, as every word is.
            const auto t1 = Clock::now();
            seatrush::player::winamp::WinampWindow::find().perform(Command::pause);
            winamp.push_back(ms(Clock::now() - t1));
        }
        print("sessions", figures(ours));
        print("winamp", figures(winamp));
        // The stand-in's own view: every word reached the session.
        int ops = 0;
        for (const auto& op : standin_sessions::operationsOf(sessions.log(), "bench")) {
            ops += op == "pause" || op == "play" ? 1 : 0;
        }
        std::printf("session operations %d for %d words, window commands %zu\n", ops, rounds,
                    window.ids().size());
        transport.release();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sessions: %s\n", e.what());
        return 1;
    }
    return 0;
}
