#pragma once
// The Linux channel's view of the bus, apart from the game's words: reaching the session bus
// without ever blocking the caller, and the book of MPRIS names and their owners, kept by a
// thread of its own from the bus daemon's NameOwnerChanged signals. Internal to the channel.

#include <QByteArray>
#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

QT_FORWARD_DECLARE_CLASS(QThread)

namespace seatrush::mpris {

using Clock = std::chrono::steady_clock;

// What is at a D-Bus address, as far as a client can tell before authenticating.
enum class Probe {
    answers,  // a server read our first line and replied
    silent,   // it accepted the connection but said nothing in time (a frozen or fake daemon)
    absent,   // nothing listens there
    unknown,  // a transport this probe does not speak (libdbus will try it itself)
};

// Connects to the first reachable entry of a D-Bus address list and sends the opening of the
// authentication ("AUTH" with no mechanism, which every server answers with the mechanisms it
// offers), waiting at most `bound`. Speaks unix:path=, unix:abstract= and tcp:.
Probe probeAddress(const QByteArray& addresses, std::chrono::milliseconds bound);

// The session bus address a client would use: $DBUS_SESSION_BUS_ADDRESS, else the user's
// $XDG_RUNTIME_DIR/bus when it is a socket, else empty (libdbus would then try to autolaunch).
QByteArray sessionBusAddress();

class NameBook {
  public:
    // The names on `bus`; the book opens no connection of its own.
    explicit NameBook(QDBusConnection bus);
    // The names on the session bus, which a background thread reaches first: it probes the bus
    // (a bus that accepts and never answers would hold QtDBus, and with it the process's exit,
    // for as long as it stays so), connects only once the bus answers, and tries again every
    // few seconds while it does not.
    static std::unique_ptr<NameBook> onSessionBus();
    ~NameBook();
    NameBook(const NameBook&) = delete;
    NameBook& operator=(const NameBook&) = delete;

    // The bus once it is there, waiting for it until `until` at the most (and not at all once
    // a first attempt to reach it has failed).
    std::optional<QDBusConnection> bus(Clock::time_point until);

    // Every MPRIS name known now, with its owner's unique name, after bringing the book up to
    // date (a ListNames and the owners of names not yet known) if that is done by `until`.
    QMap<QString, QString> names(Clock::time_point until);
    // Whether `owner` holds an MPRIS name, once the book has taken in every change the bus had
    // sent before this call (one round trip to the bus daemon), or as it stands at `until`.
    bool ownsAName(const QString& owner, Clock::time_point until);

    struct Shared;

  private:
    NameBook();
    void start(QDBusConnection bus);
    std::shared_ptr<Shared> shared_;
    QThread* keeperThread_ = nullptr;
};

}  // namespace seatrush::mpris
