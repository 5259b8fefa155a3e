#pragma once
// The one place where the window's thread and the server's threads meet on the game's state:
// the window publishes a snapshot after every event, the server's threads read it or wait for
// the next one. Closing wakes every waiter, so that a stopping server never waits on a stream.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "snapshot.h"

namespace seatrush::remote {

class StateHub {
  public:
    using Clock = std::chrono::steady_clock;

    // The window's thread: the state after an event. Every publication counts, also one that
    // changes nothing, so that a command's answer can wait for the event it caused.
    void publish(Snapshot snapshot);
    [[nodiscard]] Snapshot current() const;

    // Until a publication newer than `seen`, the deadline or close; the state then, and whether
    // the hub is still open.
    bool waitNewer(std::uint64_t seen, Clock::time_point until, Snapshot& out) const;

    void close();
    void reopen();
    [[nodiscard]] bool closed() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Snapshot current_;
    bool closed_ = false;
};

}  // namespace seatrush::remote
