#pragma once
// Item classes and types of the discovery packet, and the wire packing of interface flags.

#include <cstdint>

namespace tandrel::disc_item {

enum Class : int { U32 = 1, IPV4 = 2, STRING = 4 };

// Class 1 (32-bit numbers).
enum U32Type : int {
    U_SUMMARY = 1,  // summaryByte | entryCount << 8 | interfaceCount << 16 | aggregationMode << 24
    U_WEB = 2,      // webPort | webHttps << 24
    U_REQUEST_FLAGS = 3,
    U_RESULT_CODE = 4,
    U_IF_FLAGS = 5,     // #i
    U_ENTRY_VALUE = 6,  // #i
    U_PAIR7 = 7,
    U_PAIR8 = 8,
    U_VALUE9 = 9,
    U_VALUE10 = 10,
    U_VALUE11 = 11,
    U_VALUE12 = 12,      // value12 | byteListCount << 8
    U_BYTE_LIST = 13,    // #i
    U_ENTRY_BYTES = 14,  // #i: entryByte0 | entryByte1 << 8
    U_VALUE23 = 23,
};

// Class 2 (IPv4 addresses): type 1 #0/#1 are ipv4A/ipv4B, types 2..6 #i the interface addresses.
enum Ipv4Type : int { A_CARRIED = 1, A_IF_FIRST = 2, A_IF_OWN = 5, A_IF_LAST = 6 };

// Class 4 (strings with their NUL).
enum StringType : int {
    S_MODEL = 1,
    S_NAS_KEY = 2,
    S_TEXT3 = 3,
    S_TEXT4 = 4,
    S_HOST_NAME = 5,
    S_TEXT6 = 6,
    S_TEXT7 = 7,
    S_TEXT8 = 8,
    S_PARAM9 = 9,
    S_PARAM10 = 10,
    S_PARAM11 = 11,
    S_TEXT12 = 12,
    S_IF_TEXT13 = 13,  // #i
    S_IF_NAME = 14,    // #i
    S_IF_MAC = 15,     // #i
    S_TEXT16 = 16,
    S_ENTRY_TEXT = 17,  // #i
    S_TEXT18 = 18,
    S_TEXT19 = 19,
    S_REQUESTER_IP = 20,
    S_TEXT21 = 21,
    S_TEXT22 = 22,
};

// Interface flags travel with linkState moved to the top: wire bits 0-11 = memory bits 0-11,
// wire 12-27 = memory 14-29 (value14, value26), wire 28-29 = memory 12-13, wire 30-31 zero.
inline uint32_t PackIfFlags(uint32_t mem) {
    return (mem & 0xFFFu) | (((mem >> 14) & 0xFFFFu) << 12) | (((mem >> 12) & 0x3u) << 28);
}

inline uint32_t UnpackIfFlags(uint32_t wire) {
    return (wire & 0xFFFu) | (((wire >> 12) & 0xFFFFu) << 14) | (((wire >> 28) & 0x3u) << 12);
}

}  // namespace tandrel::disc_item
