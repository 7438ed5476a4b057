#pragma once
// Escaping of values placed into request bodies and query strings.

#include <string>
#include <string_view>

#include "core/text/text_codec.h"

namespace tandrel {

// The login body's escaping: the text goes to the ANSI code page, then letters and digits stay,
// white-space bytes become '+', every other byte becomes %XX (upper-case hex). Pure ASCII out.
std::string FormEncode(std::u16string_view text, std::string_view codePage = kDefaultAnsiCodePage);

// Escapes one value (or a whole "name=value" pair) for a form body or query: every ASCII
// character except letters, digits, '=' and "-._~" becomes %XX, so "&", "+", space, "%", "/",
// "?", "#" and control characters never reach a form decoder raw. Characters above ASCII are
// left to the encoding step that follows.
std::u16string UrlEscapeSegment(std::u16string_view text);

}  // namespace tandrel
