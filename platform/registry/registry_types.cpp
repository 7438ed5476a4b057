/*
 * Gives status codes their wording and converts text to and from, and 32-bit numbers to, the
 * little-endian bytes of stored values.
 */
#include "platform/registry/registry_types.h"

namespace tandrel::platform {

const char* StatusText(RegStatus status) {
    switch (status) {
        case RegStatus::kOk:
            return "success";
        case RegStatus::kNotFound:
            return "the key or value does not exist";
        case RegStatus::kNoMoreItems:
            return "no more items";
        case RegStatus::kWrongType:
            return "the value has another type";
        case RegStatus::kInvalidArgument:
            return "invalid key or value name";
        case RegStatus::kBusy:
            return "the settings store stayed busy in another process";
        case RegStatus::kDamaged:
            return "the settings store is damaged";
        case RegStatus::kIoError:
            return "the settings store could not be read or written";
    }
    // Reached only by a number outside the enumerators; with no default case, compilers can warn
    // when a new status lacks a text.
    return "unknown status";
}

std::vector<std::uint8_t> TextBytes(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (char16_t unit : text) {
        // Shifts fix the byte order whatever the host's: 0x20AC becomes AC 20.
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

// An odd length fails before text is touched. Surrogates are not checked, so whatever TextBytes
// wrote comes back unit for unit.
bool BytesToText(const std::vector<std::uint8_t>& bytes, std::u16string& text) {
    if (bytes.size() % 2 != 0) return false;
    text.clear();
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return true;
}

std::vector<std::uint8_t> DwordBytes(std::uint32_t value) {
    // 258 is 0x00000102 and becomes 02 01 00 00.
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF),
            static_cast<std::uint8_t>((value >> 24) & 0xFF)};
}

}  // namespace tandrel::platform
