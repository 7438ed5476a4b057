#pragma once
// Readable, ASCII-only names for the values of parameterized tests.

#include <string>
#include <string_view>

namespace tandrel::sim::testing {

// Printable ASCII kept, other bytes as xNN, long texts cut.
inline std::string CaseLabel(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string label;
    for (const char c : text.substr(0, 48)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && c != '"' && c != ';' && c != '\\') {
            label.push_back(c);
        } else {
            label += 'x';
            label.push_back(kHex[byte >> 4]);
            label.push_back(kHex[byte & 0x0F]);
        }
    }
    return label.empty() ? "(empty)" : label;
}

}  // namespace tandrel::sim::testing
