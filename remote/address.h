#pragma once
// Which address the phone is sent to: the computer's IPv4 address on the local network. The
// interface of the default route carries the party's Wi-Fi on most machines; without one, the
// first private address; never loopback, which a phone cannot reach.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace seatrush::remote {

struct Interface {
    std::string name;
    std::uint32_t ipv4 = 0;  // host order: 10.0.0.1 is 0x0A000001
    bool defaultRoute = false;
};

inline constexpr int kDefaultPort = 8765;
inline constexpr int kPortTries = 10;  // the default and the nine after it

std::string dotted(std::uint32_t ipv4);
bool isPrivate(std::uint32_t ipv4);
bool isLoopback(std::uint32_t ipv4);

// The address to advertise among the interfaces, in the system's order; none without one.
std::optional<std::uint32_t> chooseAddress(const std::vector<Interface>& interfaces);

// The system's IPv4 interfaces that are up (one file per platform).
std::vector<Interface> systemInterfaces();

}  // namespace seatrush::remote
