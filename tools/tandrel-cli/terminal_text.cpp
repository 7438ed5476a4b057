/*
 * Turns text into UTF-8 for the terminal by scanning UTF-16 units, converting each run of ordinary
 * units in one piece and writing the others as visible escapes; UTF-8 input becomes UTF-16 first
 * and takes the same path.
 */
#include "tools/tandrel-cli/terminal_text.h"

#include "core/text/text_codec.h"

namespace tandrel::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsBidiControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, char16_t c, int digits) {
    // Highest digit first: 0x1B with 2 digits shifts by 4, then by 0, giving "1b".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 0xF];
}

}  // namespace

std::string TerminalText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t plain = 0;  // start of the run not yet converted
    // Converts the run before `end` and restarts just after it; the unit at `end` itself is left
    // to the caller.
    auto flush = [&](std::size_t end) {
        if (end > plain) out += ToUtf8(text.substr(plain, end - plain));
        plain = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Surrogates pass this test, so a pair stays in one run and is converted whole.
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && !IsBidiControl(c)) continue;
        flush(i);
        switch (c) {
            case u'\r':
                out += "\\r";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                if (c < 0x80) {
                    out += "\\x";
                    AppendHex(out, c, 2);
                } else {
                    out += "\\u";
                    AppendHex(out, c, 4);
                }
        }
    }
    flush(text.size());
    return out;
}

std::string TerminalText(std::string_view utf8) {
    return TerminalText(std::u16string_view(FromUtf8(utf8)));
}

}  // namespace tandrel::cli
