#pragma once
// The MPRIS names on the bus and their owners, kept by a thread of its own
// ("seatrush-mpris-names") from the bus daemon's NameOwnerChanged signals, so that a word
// never waits for a listing it does not need. Its questions are asked on the window's thread;
// the bus may be handed in from any thread.

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

QT_FORWARD_DECLARE_CLASS(QThread)

namespace seatrush::player::mpris {

class NameWatcher {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts its thread, with no bus yet.
    NameWatcher();
    ~NameWatcher();
    NameWatcher(const NameWatcher&) = delete;
    NameWatcher& operator=(const NameWatcher&) = delete;

    // One attempt to reach the bus, from any thread: a connected bus is watched from now on,
    // in place of one that has gone (one that still works stays); a failed attempt (none, or
    // not connected) only counts as made.
    void attempted(std::optional<QDBusConnection> bus);

    // The bus once it is there, waiting for it until `until` at the most (and not at all once
    // a first attempt to reach it has failed).
    std::optional<QDBusConnection> bus(Clock::time_point until);

    // Every MPRIS name known now, with its owner's unique name, after bringing the book up to
    // date (a ListNames and the owners of names not yet known) if that is done by `until`.
    QMap<QString, QString> names(Clock::time_point until);
    // Whether `owner` holds an MPRIS name, once the book has taken in every change the bus had
    // sent before this call (one round trip to the bus daemon), or as it stands at `until`.
    bool ownsAName(const QString& owner, Clock::time_point until);
    // The first MPRIS name `owner` holds, or the owner itself when it holds none now.
    std::string nameOf(const QString& owner);

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
};

}  // namespace seatrush::player::mpris
