#include "core/values/value_format.h"

#include <charconv>
#include <string_view>

namespace tandrel {
namespace {

std::u16string Widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

std::u16string FormatBytes(std::uint64_t count) {
    const auto bytes = static_cast<double>(count);
    double value = 0;
    std::string_view unit;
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

std::u16string BoolText(bool value) {
    return value ? u"true" : u"false";
}

std::u16string IntText(std::int64_t value) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? Widen(std::string_view(buffer, static_cast<size_t>(end - buffer)))
                             : std::u16string{};
}

}  // namespace tandrel
