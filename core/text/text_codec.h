#pragma once
// Conversions between the UTF-16 texts held in memory and the 8-bit forms used on the wire.
// The "ANSI code page" of the Windows original is a setting here (an iconv charset name).

#include <string>
#include <string_view>

namespace tandrel {

inline constexpr std::string_view kDefaultAnsiCodePage = "WINDOWS-1252";

// UTF-16 to the ANSI code page; characters the code page cannot hold become '?'.
// An unknown code page name falls back to windows-1252.
std::string ToAnsi(std::u16string_view text, std::string_view codePage = kDefaultAnsiCodePage);

// 8-bit text in the ANSI code page to UTF-16. Bytes the code page leaves undefined keep their
// value as the code unit (as the Windows conversion does for windows-1252).
std::u16string FromAnsi(std::string_view bytes, std::string_view codePage = kDefaultAnsiCodePage);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; each malformed sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);
// The same into `out`, replacing its text but keeping its storage: a text refreshed with the
// same length costs no heap call.
void FromUtf8(std::string_view bytes, std::u16string& out);

// True when the iconv charset name is known to this system.
bool IsKnownCodePage(std::string_view codePage);

}  // namespace tandrel
