#include <winsock2.h>

#include "socket_options.h"

namespace seatrush::remote {

// No other program may bind the port while it is ours.
void setListeningOptions(std::uintptr_t socket) {
    BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof yes);
}

}  // namespace seatrush::remote

namespace seatrush::remote {

// The loop always waits in select here: four wakes a second rather than the library's hundred,
// and a stop that closes the socket is seen within a quarter of a second at worst.
long acceptWakeMicroseconds() {
    return 250000;
}

}  // namespace seatrush::remote
