/*
 * Holds two percent-escapers that differ in their unit of work: FormEncode converts to code page
 * bytes and escapes those, while UrlEscapeSegment walks UTF-16 units and passes those from 0x80 up
 * unchanged.
 */
#include "api/transport/url_escape.h"

namespace tandrel {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAsciiAlnum(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Covers 0x09 to 0x0D besides the space, so a line break becomes '+' too.
bool IsFormSpace(unsigned c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::string FormEncode(std::u16string_view text, std::string_view codePage) {
    std::string out;
    for (char ch : ToAnsi(text, codePage)) {
        // A negative char would index kHex out of range; as unsigned, byte 0xE9 gives "%E9".
        const unsigned c = static_cast<unsigned char>(ch);
        if (IsAsciiAlnum(c)) {
            out.push_back(static_cast<char>(c));
        } else if (IsFormSpace(c)) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::u16string UrlEscapeSegment(std::u16string_view text) {
    std::u16string out;
    // The worst case, with every unit escaped to three.
    out.reserve(text.size() * 3);
    for (char16_t ch : text) {
        const unsigned c = ch;
        if (c >= 0x80 || IsAsciiAlnum(c) || c == '=' || c == '-' || c == '.' || c == '_' ||
            c == '~') {
            out.push_back(ch);
        } else {
            out.push_back(u'%');
            out.push_back(static_cast<char16_t>(kHex[c >> 4]));
            out.push_back(static_cast<char16_t>(kHex[c & 0xF]));
        }
    }
    return out;
}

}  // namespace tandrel
