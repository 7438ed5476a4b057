/*
 * Turns a MAC address in text form into the bytes of a wake-on-LAN packet, checking the digits
 * before it writes any output.
 */
#include "service/engine/wake_on_lan.h"

namespace tandrel::service {
namespace {

// The -1 for other characters lets the caller test both digits before combining them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool BuildMagicPacket(std::string_view mac, std::array<uint8_t, kMagicPacketSize>* out) {
    // Six groups of two and five separators make 17 characters; anything after them is ignored.
    if (mac.size() < 17) return false;
    uint8_t bytes[6];
    for (int i = 0; i < 6; ++i) {
        const int high = HexDigit(mac[3 * i]);
        const int low = HexDigit(mac[3 * i + 1]);
        if (high < 0 || low < 0) return false;
        // "a1" gives 10 * 16 + 1 = 161.
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    for (int i = 0; i < 6; ++i)
        (*out)[i] = 0xFF;
    // The last byte written is 6 + 6 * 15 + 5 = 101, which just fills the 102 bytes.
    for (int copy = 0; copy < 16; ++copy) {
        for (int i = 0; i < 6; ++i)
            (*out)[6 + 6 * copy + i] = bytes[i];
    }
    return true;
}

}  // namespace tandrel::service
