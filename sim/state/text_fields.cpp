/*
 * Turns form text into booleans and integers, answering nullopt unless the whole text matches.
 */
#include "sim/state/text_fields.h"

#include <charconv>

namespace tandrel::sim {

std::optional<bool> ReadBoolText(std::string_view text) {
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return std::nullopt;
}

std::optional<long long> ReadIntText(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [next, code] = std::from_chars(text.data(), end, value);
    // from_chars takes a leading minus but no plus or space; "12x" parses as 12 and fails on next
    // != end.
    if (text.empty() || code != std::errc() || next != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tandrel::sim
