#pragma once
// The listening socket's options. Unlike the HTTP library's default, no port sharing: a second
// program on the same port would take half the phones' connections.

#include <cstdint>

namespace seatrush::remote {

void setListeningOptions(std::uintptr_t socket);

// How often the accept loop wakes while no one connects; 0: it sleeps in accept until a
// connection or the stop.
long acceptWakeMicroseconds();

}  // namespace seatrush::remote
