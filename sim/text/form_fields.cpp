/*
 * Splits a form text at '&' and each part at its first '=', then decodes name and value
 * separately. Because splitting comes before decoding, an escaped %26 or %3D ends up as data and
 * not as a separator. Repeated names are all kept in pairs_, and Find returns the earliest.
 */
#include "sim/text/form_fields.h"

namespace tandrel::sim {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
            continue;
        }
        // A '%' with fewer than two characters after it falls through and is copied. "%41" gives 4
        // * 16 + 1 = 65, the letter A.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

FormFields FormFields::Parse(std::string_view text) {
    FormFields fields;
    size_t start = 0;
    // start may equal the size, where substr still works and yields an empty part, as after a
    // trailing '&'. The last part sets start to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(start, end - start);
        if (!part.empty()) {
            const size_t equals = part.find('=');
            if (equals == std::string_view::npos) {
                fields.pairs_.emplace_back(PercentDecode(part), std::string());
            } else {
                // Later equals signs belong to the value: "a=b=c" gives the name a and the value
                // "b=c".
                fields.pairs_.emplace_back(PercentDecode(part.substr(0, equals)),
                                           PercentDecode(part.substr(equals + 1)));
            }
        }
        start = end + 1;
    }
    return fields;
}

std::optional<std::string> FormFields::Find(std::string_view name) const {
    for (const auto& [key, value] : pairs_) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace tandrel::sim
