#pragma once
// Text the NAS stores and sends back must be valid UTF-8, whatever arrived.

#include <cstddef>
#include <string>
#include <string_view>

namespace tandrel::sim {

bool IsValidUtf8(std::string_view text);
// Invalid sequences become U+FFFD; valid text comes back unchanged.
std::string MakeValidUtf8(std::string_view text);
// At most `bytes` bytes of valid UTF-8 text, cut before a character, never inside one.
std::string TruncateUtf8(std::string_view text, std::size_t bytes);

}  // namespace tandrel::sim
