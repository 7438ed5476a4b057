#pragma once
// The decoded form of a discovery packet, shared by the client, the discovery service and the
// simulator. Plain fixed-size records: they are copied, zero-filled and compared as a whole.
// Fields marked "carried" are stored and forwarded without being interpreted.

#include <cstdint>

namespace tandrel {

inline constexpr int kDiscMaxEntries = 16;
inline constexpr int kDiscMaxInterfaces = 7;
inline constexpr int kDiscMaxByteList = 16;

// Reachability of one interface slot, kept beside a decoded record (one per slot).
enum class ReachState : uint32_t {
    ToProbe = 0,
    Unreachable = 1,
    Reachable = 2,
    NotProbed = 3,       // linkState is zero
    RequestRefused = 4,  // the NAS answered a reachability request with a non-zero result
};

// The client's numbering of interface kinds: wire kind + 1.
enum ID_NETIF_TYPE : int { NETIF_LAN = 1, NETIF_LAGG = 2, NETIF_EXTRA = 3 };

// IPv4 addresses are held as in in_addr.s_addr: the four octets in network order in memory.
using DiscIpv4 = uint32_t;

struct DiscEntry {
    uint8_t entryByte0;
    uint8_t entryByte1;
    uint32_t entryValue;
    char entryText[48];

    bool operator==(const DiscEntry&) const = default;
};

struct NasInterface {
    // Bit fields, as held in memory: 0-3 kind, 4-7 number, 8-9 mode8, 10-11 mode10,
    // 12-13 linkState, 14-25 value14, 26-29 value26, 30-31 unused.
    uint32_t flags;
    DiscIpv4 address2;
    DiscIpv4 address3;
    DiscIpv4 address4;
    DiscIpv4 address5;  // the interface's own address: lists, probes, connections
    DiscIpv4 address6;
    char text13[8];
    char name[8];  // "lan1", "LAGG1", ...
    char mac[18];  // "00:11:22:33:44:55"

    uint32_t kind() const { return flags & 0xFu; }
    uint32_t number() const { return (flags >> 4) & 0xFu; }
    uint32_t mode8() const { return (flags >> 8) & 0x3u; }
    uint32_t mode10() const { return (flags >> 10) & 0x3u; }
    uint32_t linkState() const { return (flags >> 12) & 0x3u; }
    uint32_t value14() const { return (flags >> 14) & 0xFFFu; }
    uint32_t value26() const { return (flags >> 26) & 0xFu; }

    bool operator==(const NasInterface&) const = default;
};

// Every char[] field holds a NUL-terminated text after decoding.
struct DiscoveredNas {
    uint8_t command;
    uint8_t summaryByte;     // carried
    uint8_t entryCount;      // used entries, at most 16
    uint8_t interfaceCount;  // used interfaces, at most 7
    uint8_t aggregationMode;
    uint8_t webHttps;  // non-zero: the web service speaks HTTPS
    uint8_t pair7[2];  // carried
    uint8_t pair8[2];  // carried
    int8_t value9;     // carried; sent only when not negative
    int8_t value12;    // carried; sent only when not negative
    uint8_t byteListCount;
    uint8_t value11;   // carried; sent only when non-zero
    int8_t value23;    // carried; sent only when not negative
    uint32_t webPort;  // 24 bits
    uint32_t requestFlags;
    uint32_t value10;  // carried; sent only when non-zero
    int32_t resultCode;
    DiscEntry entries[kDiscMaxEntries];
    NasInterface interfaces[kDiscMaxInterfaces];
    uint8_t byteList[kDiscMaxByteList];
    DiscIpv4 ipv4A;
    DiscIpv4 ipv4B;
    char model[16];
    char nasKey[20];  // matching between packets, requests and list entries is on this field
    char text4[16];
    char text3[16];
    char hostName[33];
    char text6[80];
    char text8[20];
    char text7[16];
    char param9[64];   // request parameters: command 3 only
    char param10[64];  //
    char param11[64];  // sent only when not empty
    char text12[64];
    char text16[8];
    char text21[16];
    char text18[64];
    char text19[64];
    char requesterIp[16];  // dotted address of the PC sending a request
    char text22[32];

    bool operator==(const DiscoveredNas&) const = default;
};

}  // namespace tandrel
