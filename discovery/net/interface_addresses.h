#pragma once
// This machine's IPv4 addresses, as getifaddrs lists them.

#include <cstdint>
#include <vector>

namespace tandrel {

struct LocalAddress {
    uint32_t address = 0;  // s_addr: network order
    uint32_t netmask = 0;
    unsigned ifindex = 0;
    bool loopback = false;
    bool running = false;  // the link is up (a pulled cable clears it)
};

// The IPv4 addresses of the interfaces that are up, in getifaddrs order. False when the list
// cannot be read.
bool ReadLocalAddresses(std::vector<LocalAddress>* out);

}  // namespace tandrel
