/*
 * Lists the up IPv4 interfaces on POSIX systems from getifaddrs, marking those the kernel's
 * routing table gives a default route. An interface with several IPv4 addresses gives one entry
 * per address. A failing getifaddrs gives an empty list; an unreadable route file only leaves
 * every entry without a default route.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <set>
#include <sstream>

#include "address.h"

namespace seatrush::remote {

namespace {
// The interfaces that carry a default route, from the kernel's routing table.
std::set<std::string> defaultRouteInterfaces() {
    std::set<std::string> out;
    std::ifstream routes("/proc/net/route");
    std::string line;
    // Skips the header line.
    std::getline(routes, line);  // the column names
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string destination;
        std::string gateway;
        std::string flags;
        std::string refs;
        std::string use;
        std::string metric;
        std::string mask;
        // A default route has destination and mask both zero; lines with fewer than eight fields
        // are skipped.
        if (fields >> name >> destination >> gateway >> flags >> refs >> use >> metric >> mask &&
            destination == "00000000" && mask == "00000000") {
            out.insert(name);
        }
    }
    return out;
}
}  // namespace

std::vector<Interface> systemInterfaces() {
    std::vector<Interface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return out;
    }
    const std::set<std::string> defaults = defaultRouteInterfaces();
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET ||
            (i->ifa_flags & IFF_UP) == 0) {
            continue;
        }
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        // Converted to host order, as Interface holds it.
        out.push_back({i->ifa_name, ntohl(in->sin_addr.s_addr), defaults.count(i->ifa_name) > 0});
    }
    freeifaddrs(list);
    return out;
}

}  // namespace seatrush::remote
