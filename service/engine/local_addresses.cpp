#include "service/engine/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

#include "discovery/kernel/nas_queries.h"

namespace tandrel::service {
namespace {

bool SameSubnet(uint32_t a, const LocalAddress& local) {
    return local.netmask != 0 && (a & local.netmask) == (local.address & local.netmask);
}

}  // namespace

bool ReadLocalAddresses(std::vector<LocalAddress>* out) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    out->clear();
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_UP) == 0) continue;
        LocalAddress local;
        local.address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
        if (i->ifa_netmask != nullptr) {
            local.netmask = reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr;
        }
        // Alias labels ("eth0:1") name the interface before the colon.
        std::string name = i->ifa_name != nullptr ? i->ifa_name : "";
        name = name.substr(0, name.find(':'));
        local.ifindex = if_nametoindex(name.c_str());
        local.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        local.running = (i->ifa_flags & IFF_RUNNING) != 0;
        if (local.address != 0) out->push_back(local);
    }
    freeifaddrs(list);
    return true;
}

std::vector<LocalAddress> SelectAddresses(const std::vector<LocalAddress>& all,
                                          const EngineSettings& settings) {
    if (settings.allAddresses) return all;
    std::vector<LocalAddress> used;
    for (uint32_t wanted : settings.addresses) {
        for (const LocalAddress& local : all) {
            if (local.address == wanted) {
                used.push_back(local);
                break;
            }
        }
    }
    return used;
}

AddressSource SystemAddresses(const EngineSettings& settings) {
    return [settings](std::vector<LocalAddress>* out) {
        std::vector<LocalAddress> all;
        if (!ReadLocalAddresses(&all)) return false;
        *out = SelectAddresses(all, settings);
        return true;
    };
}

bool NetworkUp(const std::vector<LocalAddress>& used, bool confined) {
    return std::any_of(used.begin(), used.end(), [&](const LocalAddress& local) {
        return local.running && (confined || !local.loopback);
    });
}

std::string RequesterAddress(const std::vector<LocalAddress>& used, const DiscoveredNas& nas) {
    const int count = std::min<int>(nas.interfaceCount, kDiscMaxInterfaces);
    const LocalAddress* best = nullptr;
    int bestRank = 0;
    for (const LocalAddress& local : used) {
        if (!local.running) continue;
        int rank = local.loopback ? 1 : 2;
        for (int i = 0; i < count; ++i) {
            const uint32_t theirs = nas.interfaces[i].address5;
            if (theirs != 0 && SameSubnet(theirs, local)) rank = local.loopback ? 3 : 4;
        }
        if (rank > bestRank) {
            best = &local;
            bestRank = rank;
        }
    }
    return best != nullptr ? DottedIpv4(best->address) : std::string();
}

bool MayProbe(uint32_t address, const std::vector<LocalAddress>& used, bool confined) {
    if (!confined) return true;
    return std::any_of(used.begin(), used.end(),
                       [&](const LocalAddress& local) { return SameSubnet(address, local); });
}

}  // namespace tandrel::service
