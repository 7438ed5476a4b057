/*
 * Writes byte counts, booleans and integers as UTF-16 text and reads size texts back into byte
 * counts. Numbers are printed with to_chars into a local buffer as ASCII and then widened, which
 * keeps the locale out of it. Reading a size uses integers only, so it loses nothing to floating
 * point, but a count shown with two decimals does not in general come back exactly.
 */
#include "core/values/value_format.h"

#include <charconv>
#include <string_view>

namespace tandrel {
namespace {

// Copies each char to one code unit, which is right for ASCII only.
std::u16string Widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

std::u16string FormatBytes(std::uint64_t count) {
    const auto bytes = static_cast<double>(count);
    double value = 0;
    std::string_view unit;
    // The unit follows from the exact count, before rounding, so 999999 bytes show as "1000 KB"
    // and not as "1 MB".
    if (count < 1000000) {
        value = bytes / 1000.0;
        unit = "KB";
    } else if (count < 1000000000) {
        value = bytes / 1000000.0;
        unit = "MB";
    } else {
        value = bytes / 1000000000.0;
        unit = "GB";
    }
    // Two decimals, as "%4.2lf" gives them: the width never pads since "0.00" is already 4 wide.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string_view number(buffer, ec == std::errc{} ? static_cast<size_t>(end - buffer) : 0);
    // 2000 bytes print as "2.00" and become "2"; 1500 print as "1.50" and lose one zero. "0.05"
    // ends in a digit that counts and stays.
    if (number.size() >= 3 && number.ends_with(".00")) {
        number.remove_suffix(3);
    } else if (number.size() >= 2 && number.back() == '0' && number[number.size() - 2] != '0') {
        number.remove_suffix(1);
    }
    std::u16string text = Widen(number);
    text += u' ';
    text += Widen(unit);
    return text;
}

std::optional<std::uint64_t> SizeTextBytes(std::u16string_view text) {
    const size_t space = text.find(u' ');
    if (space == std::u16string_view::npos || space == 0) return std::nullopt;
    const std::u16string_view unit = text.substr(space + 1);
    int decimals = 0;  // of the unit: 3 for KB, 6 for MB, 9 for GB
    if (unit == u"KB") {
        decimals = 3;
    } else if (unit == u"MB") {
        decimals = 6;
    } else if (unit == u"GB") {
        decimals = 9;
    } else {
        return std::nullopt;
    }
    constexpr std::uint64_t kMost = ~std::uint64_t{0};
    std::uint64_t bytes = 0;
    bool point = false;
    int fractionDigits = 0;
    bool digits = false;
    // Collects the digits as one integer, ignoring the point but counting the digits behind it.
    // "1.5 MB" gives 15 with one fraction digit, and the five missing decimals are then multiplied
    // in: 1500000.
    for (const char16_t c : text.substr(0, space)) {
        if (c == u'.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        digits = true;
        // Further digits are still checked to be digits but add nothing: "1.2345 KB" gives 1234.
        if (point && fractionDigits == decimals) continue;  // below one byte
        if (point) ++fractionDigits;
        const auto digit = static_cast<std::uint64_t>(c - u'0');
        // Tests before multiplying, since an unsigned overflow would wrap round silently.
        if (bytes > (kMost - digit) / 10) return std::nullopt;
        bytes = bytes * 10 + digit;
    }
    // Refuses a number part that is only a point.
    if (!digits) return std::nullopt;
    for (int i = fractionDigits; i < decimals; ++i) {
        if (bytes > kMost / 10) return std::nullopt;
        bytes *= 10;
    }
    return bytes;
}

std::u16string BoolText(bool value) {
    return value ? u"true" : u"false";
}

std::u16string IntText(std::int64_t value) {
    // The longest value, the smallest 64-bit integer, takes 20 characters with its sign.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? Widen(std::string_view(buffer, static_cast<size_t>(end - buffer)))
                             : std::u16string{};
}

}  // namespace tandrel
