#pragma once
// Reaching the session bus without ever blocking the caller, and reaching it again when it
// goes. The connector's own thread ("seatrush-bus", a std::jthread) probes the bus first (a bus
// that accepts and never answers would hold QtDBus, and with it the process's exit, for as
// long as it stays so), connects only once the bus answers, and tries again every few seconds
// while it does not. Once connected it keeps watching the connection; when it breaks (the bus
// daemon ended or restarted) it reaches the bus anew. Each attempt is told on that thread.

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace seatrush::player::mpris {

class BusConnector {
  public:
    // Called on the connector's thread after each attempt: with the bus when it is reached,
    // with none after an attempt that failed or once the bus reached has gone.
    using Tell = std::function<void(std::optional<QDBusConnection>)>;

    explicit BusConnector(Tell tell);
    // Stops the thread and joins it, at once: a probe under way is called off. Nothing is told
    // once this has returned. The connection it opened is closed as soon as its last user lets
    // it go.
    ~BusConnector();
    BusConnector(const BusConnector&) = delete;
    BusConnector& operator=(const BusConnector&) = delete;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    std::jthread thread_;
};

}  // namespace seatrush::player::mpris
