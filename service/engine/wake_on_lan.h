#pragma once
// The wake-on-LAN magic packet: six 0xFF bytes, then the MAC address sixteen times.

#include <array>
#include <cstdint>
#include <string_view>

namespace tandrel::service {

inline constexpr size_t kMagicPacketSize = 102;

// `mac` holds six two-digit hexadecimal groups at positions 0, 3, ..., 15, any one character
// between them ("00:11:32:a1:b2:c3", "00-11-..."). False when it does not.
bool BuildMagicPacket(std::string_view mac, std::array<uint8_t, kMagicPacketSize>* out);

}  // namespace tandrel::service
