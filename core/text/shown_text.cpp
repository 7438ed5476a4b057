/*
 * Cuts long texts for display and recognises a cut text without building one. Both take the cut's
 * place from ShownLength, so they cannot disagree about it.
 */
#include "core/text/shown_text.h"

namespace tandrel {
namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// How much of a text longer than `longest` is shown before the mark.
std::size_t ShownLength(std::u16string_view text, std::size_t longest) {
    // Callers have checked that the text is longer than longest, which keeps this index in range.
    if (longest > 0 && IsHighSurrogate(text[longest - 1])) return longest - 1;
    return longest;
}

}  // namespace

std::u16string ShownText(std::u16string_view text, std::size_t longest) {
    if (!IsCutForShowing(text, longest)) return std::u16string(text);
    std::u16string shown(text.substr(0, ShownLength(text, longest)));
    shown.push_back(kCutMark);
    return shown;
}

bool ShowsText(std::u16string_view shown, std::u16string_view text, std::size_t longest) {
    if (!IsCutForShowing(text, longest)) return shown == text;
    const std::size_t length = ShownLength(text, longest);
    // The size test goes first: it proves shown is not empty before back() is called.
    return shown.size() == length + 1 && shown.back() == kCutMark &&
           shown.substr(0, length) == text.substr(0, length);
}

}  // namespace tandrel
