// The connector's loop runs on its own thread, "seatrush-bus"; the constructor and destructor
// on its owner's.

#include "bus_connector.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include "debug_log.h"
#include "socket_probe.h"

namespace seatrush::player::mpris {

using namespace std::chrono_literals;

namespace {

// How often a connection that works is looked at: a restarted bus is reached this soon.
constexpr auto kWatchEvery = 250ms;
// The bound handed to each probe of the bus address.
constexpr auto kProbeBound = 1000ms;

}  // namespace

struct BusConnector::Shared {
    std::mutex mutex;
    std::condition_variable_any wake;
    Tell tell;
    // An eventfd is -1 when creation failed, and then nothing is closed.
    int stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // readable once a stop is asked
    ~Shared() {
        if (stopFd >= 0) {
            ::close(stopFd);
        }
    }
};

namespace {

// Waits `length`, or less when a stop is asked for; returns whether to go on.
bool rest(BusConnector::Shared& shared, std::stop_token& stop, std::chrono::milliseconds length) {
    std::unique_lock lock(shared.mutex);
    // The predicate never holds, so this returns only on the timeout or on a stop request, which
    // the stop_token overload wakes by itself.
    shared.wake.wait_for(lock, stop, length, [] { return false; });
    return !stop.stop_requested();
}

std::optional<QDBusConnection> reach(const QString& name, int stopFd) {
    const QByteArray address = sessionBusAddress();
    // With no address known, the probe is skipped and its result counts as unknown; the default
    // session bus is then tried.
    const Probe found =
        address.isEmpty() ? Probe::unknown : probeAddress(address, kProbeBound, stopFd);
    // Only a bus that answers, or one that cannot be probed, is connected to; any other result
    // counts as a failed attempt.
    if (found != Probe::answers && found != Probe::unknown) {
        return std::nullopt;
    }
    QDBusConnection c = address.isEmpty()
                            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                            : QDBusConnection::connectToBus(QString::fromUtf8(address), name);
    if (!c.isConnected()) {
        // The name is released even on failure, so a connection that did not open is not left
        // behind.
        QDBusConnection::disconnectFromBus(name);
        return std::nullopt;
    }
    return c;
}

void run(const std::shared_ptr<BusConnector::Shared>& shared, std::stop_token stop) {
    pthread_setname_np(pthread_self(), "seatrush-bus");
    // A probe under way is called off at once.
    const std::stop_callback wake(stop, [fd = shared->stopFd] {
        // Adding 1 to the counter makes the fd readable, which ends a probe that is waiting on it.
        const std::uint64_t one = 1;
        (void)!::write(fd, &one, sizeof one);
    });
    // The counter is shared by every connector, so each attempt's name is new in the process:
    // "seatrush-mpris-1", then "seatrush-mpris-2".
    static std::atomic<int> serial{0};
    auto pause = 250ms;
    while (!stop.stop_requested()) {
        const QString name = QStringLiteral("seatrush-mpris-%1").arg(++serial);
        std::optional<QDBusConnection> bus = reach(name, shared->stopFd);
        // When a stop came during reach(), a connection just made is closed and nothing is told.
        if (stop.stop_requested()) {
            if (bus) {
                bus.reset();
                QDBusConnection::disconnectFromBus(name);
            }
            return;
        }
        if (!bus) {
            shared->tell(std::nullopt);
            if (!rest(*shared, stop, pause)) {
                return;
            }
            // The waits double after each failed attempt: 250, 500, 1000, 2000, 4000, then 5000 ms
            // from then on.
            pause = std::min<std::chrono::milliseconds>(pause * 2, 5000ms);
            continue;
        }
        debuglog::line("session bus reached");
        shared->tell(bus);
        // The loop has no body: it looks at the connection every 250 ms until it breaks or a stop
        // is asked for.
        while (bus->isConnected() && rest(*shared, stop, kWatchEvery)) {
        }
        const bool lost = !bus->isConnected();
        bus.reset();
        QDBusConnection::disconnectFromBus(name);
        if (!lost) {
            return;  // stopped
        }
        debuglog::line("session bus lost");
        shared->tell(std::nullopt);
        // After a lost bus the first wait is short again.
        pause = 250ms;
    }
}

}  // namespace

BusConnector::BusConnector(Tell tell) : shared_(std::make_shared<Shared>()) {
    shared_->tell = std::move(tell);
    // The thread holds its own shared pointer, so Shared stays alive until run() returns.
    thread_ = std::jthread([shared = shared_](std::stop_token stop) { run(shared, stop); });
}

// The stop request wakes both rest() and a probe under way; join() then waits for run() to end, so
// nothing is told afterwards.
BusConnector::~BusConnector() {
    thread_.request_stop();
    thread_.join();
}

}  // namespace seatrush::player::mpris
