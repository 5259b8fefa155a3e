// The connector's loop runs on a detached thread of its own; the destructor on its owner's.

#include "bus_connector.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "socket_probe.h"

namespace seatrush::player::mpris {

using namespace std::chrono_literals;

struct BusConnector::Shared {
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    Tell tell;              // called with the mutex held, so never after the connector is gone
    QString ownConnection;  // the name of the connection it opened
};

BusConnector::BusConnector(Tell tell) : shared_(std::make_shared<Shared>()) {
    shared_->tell = std::move(tell);
    // Detached: a connection attempt cannot be cut short, and nothing may wait for one. It
    // holds only the shared state, never the connector.
    std::thread([shared = shared_] {
        static std::atomic<int> serial{0};
        auto pause = 250ms;
        for (;;) {
            const QByteArray address = sessionBusAddress();
            const Probe found = address.isEmpty() ? Probe::unknown : probeAddress(address, 1000ms);
            std::optional<QDBusConnection> bus;
            QString name;
            if (found == Probe::answers || found == Probe::unknown) {
                {
                    const std::lock_guard lock(shared->mutex);
                    if (shared->stopping) {
                        return;
                    }
                }
                name = QStringLiteral("seatrush-mpris-%1").arg(++serial);
                QDBusConnection c =
                    address.isEmpty()
                        ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                        : QDBusConnection::connectToBus(QString::fromUtf8(address), name);
                if (c.isConnected()) {
                    bus = c;
                } else {
                    QDBusConnection::disconnectFromBus(name);
                }
            }
            std::unique_lock lock(shared->mutex);
            if (bus && !shared->stopping) {
                shared->ownConnection = name;
                shared->tell(std::move(bus));
                return;
            }
            if (bus) {
                lock.unlock();
                bus.reset();
                QDBusConnection::disconnectFromBus(name);
                return;
            }
            if (shared->stopping) {
                return;
            }
            shared->tell(std::nullopt);
            if (shared->stopped.wait_for(lock, pause, [&] { return shared->stopping; })) {
                return;
            }
            pause = std::min<std::chrono::milliseconds>(pause * 2, 5000ms);
        }
    }).detach();
}

BusConnector::~BusConnector() {
    QString own;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->tell = nullptr;
        own = shared_->ownConnection;
    }
    shared_->stopped.notify_all();
    if (!own.isEmpty()) {
        QDBusConnection::disconnectFromBus(own);
    }
}

}  // namespace seatrush::player::mpris
