#pragma once
// Reading bencode from untrusted bytes: every length, depth and count is bounded, and anything
// that is not exactly one well-formed value is refused.

#include <cstddef>
#include <string>
#include <string_view>

#include "sim/bencode/bencode_value.h"

namespace tandrel::sim::bencode {

struct Limits {
    std::size_t maxInput = std::size_t{8} << 20;  // bytes
    int maxDepth = 32;                            // nested lists and dictionaries
    std::size_t maxValues = 200000;               // values of every kind, all levels together
};

// The one value the input holds. Refused: empty or trailing bytes, integers with leading zeros,
// "-0" or outside 64 bits, string lengths past the end, dictionary keys that are not strings or
// appear twice, and anything past the limits. On refusal `error` says why and `out` is untouched.
bool Parse(std::string_view input, const Limits& limits, Value* out, std::string* error);

}  // namespace tandrel::sim::bencode
