#pragma once
// Reaching the session bus without ever blocking the caller. A detached thread of its own (the
// connector's) probes the bus first (a bus that accepts and never answers would hold QtDBus,
// and with it the process's exit, for as long as it stays so), connects only once the bus
// answers, and tries again every few seconds while it does not. Each attempt is told on that
// thread.

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>

namespace seatrush::player::mpris {

class BusConnector {
  public:
    // Called on the connector's thread after each attempt: with the bus once it is reached (the
    // last call), with none after an attempt that failed.
    using Tell = std::function<void(std::optional<QDBusConnection>)>;

    explicit BusConnector(Tell tell);
    // Nothing is told once this has returned. The connection it opened is closed as soon as
    // its last user lets it go; an attempt still under way is left to end on its own.
    ~BusConnector();
    BusConnector(const BusConnector&) = delete;
    BusConnector& operator=(const BusConnector&) = delete;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace seatrush::player::mpris
