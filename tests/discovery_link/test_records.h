/*
 * Builds client NAS records in memory, so tests can describe a unit and its interfaces in one
 * expression. Record zeroes the whole structure, fills the text fields through Put and packs each
 * Iface into the next slot. Interface and reach state share that slot's index, and the slots left
 * over are marked as not probed.
 */
#pragma once
// Client NAS records for the query, row and kernel tests.

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "discovery/kernel/client_nas_record.h"

namespace tandrel::test {

struct Iface {
    int kind;    // 0 LAN, 1 LAGG, 2 third kind
    int number;  // within its kind
    const char* name;
    const char* address;
    const char* mac;
    bool linked = true;
};

// Cuts the text to N - 1 bytes, so a terminator remains: a field of 4 given "abcdef" holds "abc".
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The result stays in network byte order. A text that isn't an IPv4 address gives 0.
inline DiscIpv4 Address(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

inline ClientNasRecord Record(const std::string& key, const std::string& name, int mode,
                              std::initializer_list<Iface> interfaces) {
    ClientNasRecord r{};
    Put(r.nas.nasKey, key);
    Put(r.nas.hostName, name);
    Put(r.nas.model, "VN-4200");
    r.nas.aggregationMode = static_cast<uint8_t>(mode);
    int slot = 0;
    // The list must fit the interface and reach arrays, since slot simply counts up.
    for (const Iface& i : interfaces) {
        NasInterface& nif = r.nas.interfaces[slot];
        // Kind sits in the lowest bits, the number from bit 4 and the link in bit 12: a linked
        // LAGG number 2 gives 1 + 32 + 4096 = 0x1021.
        nif.flags = static_cast<uint32_t>(i.kind) | (static_cast<uint32_t>(i.number) << 4) |
                    ((i.linked ? 1u : 0u) << 12);
        nif.address5 = Address(i.address);
        Put(nif.name, i.name);
        Put(nif.mac, i.mac);
        r.reach[slot] = i.linked ? ReachState::Unreachable : ReachState::NotProbed;
        ++slot;
    }
    r.nas.interfaceCount = static_cast<uint8_t>(slot);
    for (int s = slot; s < kReachSlots; ++s)
        r.reach[s] = ReachState::NotProbed;
    return r;
}

}  // namespace tandrel::test
