/*
 * Builds a fixed, realistic announcement record and offers the small helpers it is made with.
 * TypicalAnnounce starts from a zeroed record and sends texts through SetText, addresses through
 * Ip and interface flags through IfFlags, so fields it does not set stay zero.
 */
#pragma once
// Records shared by the tests, the seed corpus and the benchmark.

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "discovery/discovered_nas.h"

namespace tandrel::test {

// Clearing the whole field first leaves zeros after the text. A longer text is cut: a 16-byte
// field keeps 15 characters.
template <size_t N>
void SetText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));  // always terminated
}

inline DiscIpv4 Ip(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// Nothing is masked, so kind must stay below 16 and number below 256 to keep out of the next
// field. IfFlags(0, 1, 1) gives 0x1010.
inline uint32_t IfFlags(uint32_t kind, uint32_t number, uint32_t linkState) {
    return kind | (number << 4) | (linkState << 12);
}

// What a NAS typically announces: two LAN ports, web service on 8080, a few entries.
inline DiscoveredNas TypicalAnnounce() {
    DiscoveredNas n{};
    n.command = 2;
    n.summaryByte = 1;
    n.entryCount = 3;
    n.interfaceCount = 2;
    n.aggregationMode = 0;
    n.webPort = 8080;
    n.value9 = 1;
    n.value12 = -1;
    n.value23 = -1;
    SetText(n.nasKey, "00113200A1B2");
    SetText(n.model, "VN-4200");
    SetText(n.hostName, "velmora-nas");
    SetText(n.text4, "2.4.1");
    SetText(n.text19, "20240611");
    SetText(n.text16, "en");
    const char* entryTexts[] = {"Haulbay", "Media", "Backup"};
    for (int i = 0; i < 3; ++i) {
        n.entries[i].entryByte0 = static_cast<uint8_t>(i);
        n.entries[i].entryByte1 = 1;
        n.entries[i].entryValue = 100u + static_cast<uint32_t>(i);
        SetText(n.entries[i].entryText, entryTexts[i]);
    }
    const char* names[] = {"lan1", "lan2"};
    const char* addresses[] = {"192.168.1.10", "10.0.0.7"};
    const char* macs[] = {"00:11:32:a1:b2:c3", "00:11:32:a1:b2:c4"};
    for (int i = 0; i < 2; ++i) {
        NasInterface& nif = n.interfaces[i];
        nif.flags = IfFlags(0, static_cast<uint32_t>(i), 1);
        nif.address5 = Ip(addresses[i]);
        nif.address6 = Ip("255.255.255.0");
        SetText(nif.name, names[i]);
        SetText(nif.mac, macs[i]);
    }
    return n;
}

}  // namespace tandrel::test
