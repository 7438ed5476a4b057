/*
 * Turns one line into a plain link. The scheme picks the unwrapping: base64, then for two of the
 * three wrapped forms the markers around the link. Unwrapped and plain lines end in the same
 * IsPlainLink check, so wrapping gets no other scheme through.
 */
#include "sim/state/link_decoding.h"

#include <cctype>

namespace tandrel::sim {
namespace {

constexpr std::size_t kLongestLink = 4096;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // `prefix` must be lower case, since `text` alone is lowered.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Takes both the standard and the URL-safe base64 alphabet.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Padding may be missing, and leftover bits are dropped. "QUE=" has the values 16, 20, 4: after
// the second, 1044 >> 4 gives 65 ('A') with 4 bits left; after the third, 66820 >> 2 has the low
// byte 65, so the result is "AA".
std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        const int value = Base64Value(c);
        if (value < 0) {
            return std::nullopt;
        }
        // Old bits fall off the top of the unsigned buffer; at most the low 12 are still needed.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

bool IsPlainLink(std::string_view link) {
    if (link.size() > kLongestLink) {
        return false;
    }
    for (const char c : link) {
        if (static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F) {
            return false;
        }
    }
    for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (link.substr(0, scheme.size()) == scheme && link.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

// `inner` without `head` and `tail` around it; nullopt when they are not there.
std::optional<std::string> Unwrap(const std::string& inner, std::string_view head,
                                  std::string_view tail) {
    // The size test comes first so that head and tail cannot share characters: "[FLASHGET]" alone
    // has 10 of the 20 needed. It also keeps the subtraction below from wrapping.
    if (inner.size() < head.size() + tail.size() || inner.compare(0, head.size(), head) != 0 ||
        inner.compare(inner.size() - tail.size(), tail.size(), tail) != 0) {
        return std::nullopt;
    }
    return inner.substr(head.size(), inner.size() - head.size() - tail.size());
}

}  // namespace

std::optional<std::string> ResolveDownloadLink(std::string_view line) {
    if (line.size() > kLongestLink) {
        return std::nullopt;
    }
    std::optional<std::string> link;
    if (StartsWithNoCase(line, "thunder://")) {
        if (const auto inner = DecodeBase64(line.substr(10))) {
            link = Unwrap(*inner, "AA", "ZZ");
        }
    } else if (StartsWithNoCase(line, "flashget://")) {
        std::string_view payload = line.substr(11);
        // Drops what follows the first '&'. Without one, find gives npos and substr keeps the
        // whole payload.
        payload = payload.substr(0, payload.find('&'));
        if (const auto inner = DecodeBase64(payload)) {
            link = Unwrap(*inner, "[FLASHGET]", "[FLASHGET]");
        }
    } else if (StartsWithNoCase(line, "qqdl://")) {
        link = DecodeBase64(line.substr(7));
    } else {
        link = std::string(line);
    }
    if (!link || !IsPlainLink(*link)) {
        return std::nullopt;
    }
    return link;
}

}  // namespace tandrel::sim
