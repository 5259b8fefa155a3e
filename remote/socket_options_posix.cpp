#include <sys/socket.h>

#include "socket_options.h"

namespace seatrush::remote {

// Rebinding at once after a stop, while the last connections linger in TIME_WAIT.
void setListeningOptions(std::uintptr_t socket) {
    int yes = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace seatrush::remote

namespace seatrush::remote {

// Shutting the socket down wakes accept at once: no need to wake on a timer.
long acceptWakeMicroseconds() {
    return 0;
}

}  // namespace seatrush::remote
