/*
 * Lists the IPv4 unicast addresses of the adapters that are up, using GetAdaptersAddresses, and
 * marks an adapter as carrying the default route when it has any gateway. Each address of an
 * adapter is its own entry. Any failure to read the list gives an empty result.
 */
#include <winsock2.h>
// winsock2.h before the rest: they need its types.
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <vector>

#include "address.h"

namespace seatrush::remote {

std::vector<Interface> systemInterfaces() {
    std::vector<Interface> out;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the two calls: a few tries.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(
            AF_INET, GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST,
            nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) {
        return out;
    }
    // The adapter records point into buffer, so it must live until the loop ends.
    for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr;
         a = a->Next) {
        if (a->OperStatus != IfOperStatusUp) {
            continue;
        }
        const bool gateway = a->FirstGatewayAddress != nullptr;
        for (auto* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
            const sockaddr* sa = u->Address.lpSockaddr;
            if (sa == nullptr || sa->sa_family != AF_INET) {
                continue;
            }
            const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
            // Every address of the adapter carries the adapter's gateway flag.
            out.push_back({a->AdapterName, ntohl(in->sin_addr.s_addr), gateway});
        }
    }
    return out;
}

}  // namespace seatrush::remote
