/*
 * Turns the system's interface list into plain address records, leaving out entries that are not
 * IPv4, are down or have the address 0.0.0.0.
 */
#include "discovery/net/interface_addresses.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <string>

namespace tandrel {

bool ReadLocalAddresses(std::vector<LocalAddress>* out) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    // Emptied only after the list was read, so a failed call leaves the caller's old entries in
    // place.
    out->clear();
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_UP) == 0) continue;
        LocalAddress local;
        local.address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
        // An entry without a mask keeps the default netmask of 0.
        if (i->ifa_netmask != nullptr) {
            local.netmask = reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr;
        }
        // Alias labels ("eth0:1") name the interface before the colon.
        std::string name = i->ifa_name != nullptr ? i->ifa_name : "";
        // Without a colon, find gives npos and the whole name is kept.
        name = name.substr(0, name.find(':'));
        // The index is 0 when the system knows no interface of that name.
        local.ifindex = if_nametoindex(name.c_str());
        local.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        local.running = (i->ifa_flags & IFF_RUNNING) != 0;
        if (local.address != 0) out->push_back(local);
    }
    freeifaddrs(list);
    return true;
}

}  // namespace tandrel
