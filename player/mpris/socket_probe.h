#pragma once
// What is at a D-Bus address, asked over a plain socket before any D-Bus library is let near it:
// a bus that accepts and never answers would hold QtDBus, and with it the process's exit, for
// as long as it stays so. Runs on the thread of its caller, the bus connector's.

#include <QByteArray>
#include <chrono>

namespace seatrush::player::mpris {

enum class Probe {
    answers,  // a server read our first line and replied
    silent,   // it accepted the connection but said nothing in time (a frozen or fake daemon)
    absent,   // nothing listens there
    unknown,  // a transport this probe does not speak (libdbus will try it itself)
};

// Connects to the first reachable entry of a D-Bus address list and sends the opening of the
// authentication ("AUTH" with no mechanism, which every server answers with the mechanisms it
// offers), waiting at most `bound`, and less when `wakeFd` (a descriptor, or -1) becomes
// readable: the probe is then called off and reads as absent. Speaks unix:path=,
// unix:abstract= and tcp:.
Probe probeAddress(const QByteArray& addresses, std::chrono::milliseconds bound, int wakeFd = -1);

// The session bus address a client would use: $DBUS_SESSION_BUS_ADDRESS, else the user's
// $XDG_RUNTIME_DIR/bus when it is a socket, else empty (libdbus would then try to autolaunch).
QByteArray sessionBusAddress();

}  // namespace seatrush::player::mpris
