// How long one "pause" takes through the Linux player to a real Audacious, against
// `playerctl play-pause` doing the same as a shell would (a new process per command).
//   bench_remote [iterations]        (default 101)
// Starts its own session bus and Audacious; prints the medians and their ratio. Every command
// is checked to have toggled the player (outside the timed part).

#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "player.h"
#include "player_fixture.h"
#include "remote.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

bool runPlayerctl() {
    char prog[] = "playerctl";
    char player[] = "--player=audacious";
    char verb[] = "play-pause";
    char* argv[] = {prog, player, verb, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Times one toggle, then checks (untimed) that the player really changed state.
template <typename F>
bool timedToggle(const seatrush::testsupport::Audacious& player, F&& toggle,
                 std::vector<double>& ms) {
    const QString before = player.status();
    const auto t0 = Clock::now();
    const bool ok = toggle();
    const auto t1 = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    const QString wanted =
        before == QLatin1String("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing");
    return ok && player.waitForStatus(wanted, 2000);
}

void print(const char* what, const std::vector<double>& ms) {
    std::printf("%-28s median %8.3f ms   p10 %8.3f   p90 %8.3f   (n=%zu)\n", what, median(ms),
                percentile(ms, 0.1), percentile(ms, 0.9), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 101;

    seatrush::testsupport::PrivateBus bus;
    if (!bus.ok()) {
        std::fprintf(stderr, "bench_remote: %s\n", qPrintable(bus.error()));
        return 1;
    }
    bus.exportAddress();
    seatrush::testsupport::Audacious player(bus, 120);
    if (!player.start() || !player.play()) {
        std::fprintf(stderr, "bench_remote: %s\n", qPrintable(player.error()));
        return 1;
    }

    auto music = seatrush::player::makePlatformPlayer();
    seatrush::PlayerRemote remote(*music);
    auto ours = [&] {
        remote.controlwinamp("pause");
        return true;
    };

    std::vector<double> warm;
    int failures = 0;
    for (int i = 0; i < 5; ++i) {
        failures += !timedToggle(player, ours, warm);
        failures += !timedToggle(player, runPlayerctl, warm);
    }

    std::vector<double> remoteMs;
    std::vector<double> playerctlMs;
    for (int i = 0; i < iterations; ++i) {
        failures += !timedToggle(player, ours, remoteMs);
        failures += !timedToggle(player, runPlayerctl, playerctlMs);
    }

    std::printf("one \"pause\" to Audacious 4.2 on a private session bus, %d rounds\n", iterations);
    print("controlwinamp(\"pause\")", remoteMs);
    print("playerctl play-pause", playerctlMs);
    std::printf("ratio playerctl / controlwinamp: %.1f\n", median(playerctlMs) / median(remoteMs));
    if (failures) {
        std::printf("commands that did not toggle the player: %d\n", failures);
        return 1;
    }
    return 0;
}
