#pragma once
// Key paths and the sort key that makes names case-insensitive.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tandrel::platform {

inline constexpr std::size_t kMaxKeyNameUnits = 255;
inline constexpr std::size_t kMaxValueNameUnits = 16383;

// Splits "A\B\C" into its names. The empty path is the root (no names). False when a name is
// empty (leading, trailing or doubled "\") or longer than kMaxKeyNameUnits.
bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& names);

bool IsValidValueName(std::u16string_view name);

// The name upper-cased unit by unit, as big-endian bytes: comparing two of these byte-wise
// compares the upper-cased names by code unit, which is the registry's enumeration order.
// Equal fold keys mean the same name.
std::vector<std::uint8_t> FoldKey(std::u16string_view name);

}  // namespace tandrel::platform
