#include "core/values/value_checks.h"

namespace tandrel {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

bool IsDigitsText(std::u16string_view text) {
    if (text.empty()) return false;
    for (char16_t c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

bool IsPortText(std::u16string_view text) {
    constexpr unsigned kHighestPort = 65534;
    unsigned value = 0;
    for (char16_t c : text) {
        if (!IsDigit(c)) return false;
        value = value * 10 + static_cast<unsigned>(c - u'0');
        // Stop early so a long run of digits cannot wrap around into range.
        if (value > kHighestPort) return false;
    }
    return true;
}

}  // namespace tandrel
