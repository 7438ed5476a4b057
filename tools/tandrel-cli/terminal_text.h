#pragma once
// Texts written to the terminal in text output. Names from the NAS (tasks, feeds, folders,
// search results), from the LAN and from the settings store can hold anything: a control
// character in them must not set the terminal's title, clear the screen or overwrite lines.
// --json output needs none of this; its writer escapes them.

#include <string>
#include <string_view>

namespace tandrel::cli {

// `text` in UTF-8 with every control character shown escaped: "\r", "\n", "\t", "\x1b" for the
// other C0 controls and DEL, "\u009b" for the C1 controls and the bidirectional overrides and
// isolates (which reorder what follows them on screen). Everything else is kept as it is.
std::string TerminalText(std::u16string_view text);
// The same for UTF-8 text; bytes that are not UTF-8 are replaced first.
std::string TerminalText(std::string_view utf8);
inline std::string TerminalText(const std::string& utf8) {
    return TerminalText(std::string_view(utf8));
}
inline std::string TerminalText(const char* utf8) {
    return TerminalText(std::string_view(utf8));
}

}  // namespace tandrel::cli
