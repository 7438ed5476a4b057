/*
 * Narrows this PC's addresses to those the settings permit and answers questions about the result:
 * is a network up, which address should a request name, may a target be probed. The callable from
 * SystemAddresses reads the interfaces anew on each call, so changes show up without a restart.
 * Nothing here keeps state between calls.
 */
#include "service/engine/local_addresses.h"

#include <algorithm>

#include "discovery/kernel/nas_queries.h"

namespace tandrel::service {
namespace {

bool SameSubnet(uint32_t a, const LocalAddress& local) {
    return local.netmask != 0 && (a & local.netmask) == (local.address & local.netmask);
}

}  // namespace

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
    // The settings are captured by value, so the callable stays valid after the caller's copy is
    // gone.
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
        // A subnet match lifts loopback from 1 to 3 and others from 2 to 4, so a matching loopback
        // beats a non-matching LAN address. On equal rank the earlier address stays.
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
