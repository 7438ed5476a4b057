/*
 * Draws 16 bytes from OpenSSL's generator and writes each as two hex digits, high half first, so
 * 0x3A becomes "3a"; a failed draw gives no id.
 */
#include "sim/state/session_id.h"

#include <openssl/rand.h>

#include <array>

namespace tandrel::sim {

std::optional<std::string> NewSessionId() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(bytes.size() * 2);
    for (const unsigned char b : bytes) {
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 0x0F]);
    }
    return id;
}

}  // namespace tandrel::sim
