/*
 * Answers property queries on a single record, keeping no state and taking no locks, so the caller
 * must pass a record that nobody else is changing. A property number picks a field through a
 * switch. Interface queries first have InterfaceSlot turn number and kind into a slot, then read
 * that slot in the interfaces array or, for reachability, the same index in reach.
 */
#include "discovery/kernel/nas_queries.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace tandrel {
namespace {

// Returns an owned string, so the result may outlive the record. At most N bytes are read, even
// without a NUL.
template <size_t N>
std::string Text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

std::string DottedIpv4(DiscIpv4 address) {
    in_addr a{};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

std::string NasText(const ClientNasRecord& record, int property) {
    const DiscoveredNas& n = record.nas;
    switch (property) {
        case 0:
            return Text(n.param9);
        case 1:
            return Text(n.param10);
        case 3:
            return Text(n.hostName);
        case 4:
            return Text(n.text6);
        case 5:
            return Text(n.nasKey);
        case 6:
            return Text(n.text7);
        case 7:
            return Text(n.text8);
        case 8:
            return Text(n.model);
        case 9:
            return DottedIpv4(n.ipv4A);
        case 10:
            return DottedIpv4(n.ipv4B);
        case 11:
            return Text(n.text12);
        case 12:
            return Text(n.text4);
        case 13:
            return Text(n.text16);
        case 14:
            return Text(n.text18);
        case 16:
            return Text(n.text19);
        case 17:
            return Text(n.text21);
        case 18:
            return Text(n.text22);
        default:
            return {};
    }
}

int NasValue(const ClientNasRecord& record, int property) {
    const DiscoveredNas& n = record.nas;
    switch (property) {
        case 15:
            return static_cast<int>(n.value10);
        case 19:
            return n.aggregationMode;
        case 21:
            return n.pair8[0];
        case 22:
            return n.pair8[1];
        case 23:
            return n.pair7[0];
        case 24:
            return n.pair7[1];
        case 25:
            return n.value11;
        case 28:
            return static_cast<int>(n.webPort);
        case 29:
            return n.webHttps;
        case 30:
            // This field is signed, so a stored -1 reads the same as an unknown property.
            return n.value23;
        default:
            return -1;
    }
}

int InterfaceCount(const ClientNasRecord& record, int kind) {
    // The count comes from the packet; capping it at the array size keeps the loop inside
    // interfaces.
    const int used = std::min<int>(record.nas.interfaceCount, kDiscMaxInterfaces);
    if (kind == 0) return record.nas.interfaceCount;
    if (kind < NETIF_LAN || kind > NETIF_EXTRA) return 0;
    int count = 0;
    for (int i = 0; i < used; ++i) {
        const NasInterface& nif = record.nas.interfaces[i];
        // Kinds are stored one lower than the NETIF_* numbers, so NETIF_LAGG (2) matches a stored
        // 1. An interface with an empty MAC is not counted, though InterfaceSlot can still find
        // it.
        if (nif.kind() == static_cast<uint32_t>(kind - 1) && nif.mac[0] != '\0') {
            ++count;
        }
    }
    return count;
}

// With LAN 1, LAGG 1 and LAN 2 in slots 0 to 2, number 2 of NETIF_LAN gives slot 2, while number 2
// of kind 0 gives slot 2 by position alone. The number field has four bits, so with a NETIF_* kind
// a negative number, cast to a large unsigned value, matches nothing.
int InterfaceSlot(const ClientNasRecord& record, int number, int kind) {
    const int used = std::min<int>(record.nas.interfaceCount, kDiscMaxInterfaces);
    if (kind == 0) return number >= 0 && number < used ? number : -1;
    if (kind < NETIF_LAN || kind > NETIF_EXTRA) return -1;
    for (int i = 0; i < used; ++i) {
        const NasInterface& nif = record.nas.interfaces[i];
        if (nif.kind() == static_cast<uint32_t>(kind - 1) &&
            nif.number() == static_cast<uint32_t>(number)) {
            return i;
        }
    }
    return -1;
}

std::string InterfaceText(const ClientNasRecord& record, int number, int property, int kind) {
    const int slot = InterfaceSlot(record, number, kind);
    if (slot < 0) return {};
    const NasInterface& nif = record.nas.interfaces[slot];
    switch (property) {
        case 0:
            return DottedIpv4(nif.address2);
        case 1:
            return DottedIpv4(nif.address3);
        case 2:
            return DottedIpv4(nif.address4);
        case 3:
            return DottedIpv4(nif.address5);
        case 4:
            return DottedIpv4(nif.address6);
        case 5:
            return Text(nif.mac);
        case 6:
            return Text(nif.name);
        case 7:
            return InterfaceLabel(Text(nif.name));
        default:
            return {};
    }
}

int InterfaceValue(const ClientNasRecord& record, int number, int property, int kind) {
    const int slot = InterfaceSlot(record, number, kind);
    if (slot < 0) return -1;
    const NasInterface& nif = record.nas.interfaces[slot];
    switch (property) {
        case 8:
            return static_cast<int>(nif.mode8());
        case 9:
            // Gives the stored kind, one less than the NETIF_* number used to ask: a NETIF_LAGG
            // interface yields 1.
            return static_cast<int>(nif.kind());
        case 10:
            return static_cast<int>(nif.number());
        case 11:
            return static_cast<int>(nif.value26());
        case 12:
            // reach runs parallel to interfaces, so the slot found above indexes both.
            return static_cast<int>(record.reach[slot]);
        default:
            return -1;
    }
}

std::string InterfaceLabel(std::string_view name) {
    std::string upper(name);
    // toupper is undefined for negative values other than EOF, hence the step through unsigned
    // char for bytes from 0x80 up.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // rfind with position 0 can match only at the start, which makes it a prefix test. A bare
    // "LAN" is fine for substr(3), which then returns an empty text.
    if (upper.rfind("LAN", 0) == 0) return "LAN " + upper.substr(3);
    if (upper.rfind("LAGG", 0) == 0) {
        // The digits after LAGG; anything else reads as 0, as a plain decimal read would.
        const std::string rest = upper.substr(4);
        long n = 0;
        // Group n covers ports 2n-1 and 2n, so "lagg3" becomes "LAN 5 + LAN 6". from_chars stops
        // at the first non-digit and leaves n at its initial 0 when there is no number to read.
        std::from_chars(rest.data(), rest.data() + rest.size(), n);
        return "LAN " + std::to_string(2 * n - 1) + " + LAN " + std::to_string(2 * n);
    }
    return upper;
}

}  // namespace tandrel
