#include "updater/version_compare.h"

#include <cstdint>

namespace tandrel::updater {
namespace {

// Takes the component before the next "." off `text` and reads it like atoi: optional spaces,
// a sign, digits; the rest of the component is ignored.
std::int64_t TakeComponent(std::string_view& text) {
    const size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || part[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '-' || part[i] == '+')) negative = part[i++] == '-';
    std::int64_t value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        // Saturates: a component too long for a number still compares as a large one.
        if (value < (INT64_MAX - 9) / 10) value = value * 10 + (part[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

int IsNewer(std::string_view remote, std::string_view installed) {
    while (!remote.empty() && !installed.empty()) {
        const std::int64_t r = TakeComponent(remote);
        const std::int64_t v = TakeComponent(installed);
        if (v < r) return 1;
        if (r < v) return -1;
    }
    return 0;
}

}  // namespace tandrel::updater
