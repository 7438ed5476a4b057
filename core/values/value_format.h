#pragma once
// Value texts shown in lists and sheets: byte counts, booleans and integers, always in the C
// locale whatever the user's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

// Decimal units (1000-based) KB, MB or GB with at most two decimals and no trailing zeros:
// 0 gives "0 KB", 500 gives "0.5 KB", 1 500 000 gives "1.5 MB".
std::u16string FormatBytes(std::uint64_t count);

// The byte count a size text "<number> <unit>" stands for (unit KB, MB or GB, 1000-based;
// digits beyond a byte are dropped): "1.5 MB" gives 1 500 000. Nothing for a text that is not
// a size or whose count does not fit.
std::optional<std::uint64_t> SizeTextBytes(std::u16string_view text);

// "true" or "false".
std::u16string BoolText(bool value);

// Decimal, with a leading '-' for negative values.
std::u16string IntText(std::int64_t value);

}  // namespace tandrel
