/*
 * Guards one Snapshot and a closed flag with a mutex. publish stamps each snapshot with the next
 * version and wakes waiters, which return on a newer version, on close or at their deadline.
 */
#include "state_hub.h"

namespace seatrush::remote {

void StateHub::publish(Snapshot snapshot) {
    {
        std::lock_guard lock(mutex_);
        snapshot.version = current_.version + 1;
        current_ = snapshot;
    }
    changed_.notify_all();
}

Snapshot StateHub::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

bool StateHub::waitNewer(std::uint64_t seen, Clock::time_point until, Snapshot& out) const {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakes. On timeout, out still gets the current state, which may
    // still be version seen.
    changed_.wait_until(lock, until, [&] { return closed_ || current_.version > seen; });
    out = current_;
    return !closed_;
}

void StateHub::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

void StateHub::reopen() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

bool StateHub::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace seatrush::remote
