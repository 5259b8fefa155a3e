#include "address.h"

namespace seatrush::remote {

std::string dotted(std::uint32_t a) {
    return std::to_string(a >> 24) + '.' + std::to_string((a >> 16) & 255) + '.' +
           std::to_string((a >> 8) & 255) + '.' + std::to_string(a & 255);
}

bool isLoopback(std::uint32_t a) {
    return (a >> 24) == 127;
}

bool isPrivate(std::uint32_t a) {
    return (a >> 24) == 10 || (a >> 20) == 0xAC1 || (a >> 16) == 0xC0A8;
}

namespace {
// Link-local (169.254/16) is what an interface gets when nothing answered its DHCP: no phone is
// on it. 0.0.0.0 is no address at all.
bool usable(std::uint32_t a) {
    return a != 0 && !isLoopback(a) && (a >> 16) != 0xA9FE;
}
}  // namespace

std::optional<std::uint32_t> chooseAddress(const std::vector<Interface>& interfaces) {
    for (const Interface& i : interfaces) {
        if (i.defaultRoute && usable(i.ipv4)) {
            return i.ipv4;
        }
    }
    for (const Interface& i : interfaces) {
        if (isPrivate(i.ipv4)) {
            return i.ipv4;
        }
    }
    return std::nullopt;
}

}  // namespace seatrush::remote
