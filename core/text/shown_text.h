#pragma once
// NAS texts as a list shows them. A name may be any length the reply allows (megabytes), but a
// cell shows one line: laying out and eliding a megabyte of text on every paint froze the
// window for seconds. Lists show a cut text; the record keeps the whole one.

#include <cstddef>
#include <string>
#include <string_view>

namespace tandrel {

// Far wider than any cell, so that a cut is never seen in a real name.
inline constexpr std::size_t kLongestShownText = 512;  // UTF-16 code units
inline constexpr char16_t kCutMark = u'\u2026';        // the ellipsis

// Whether a list shows `text` cut.
inline bool IsCutForShowing(std::u16string_view text, std::size_t longest = kLongestShownText) {
    return text.size() > longest;
}

// What a list shows of `text`: the text itself when it is not longer than `longest`, otherwise
// its first `longest` code units (one fewer rather than half a surrogate pair) and kCutMark.
std::u16string ShownText(std::u16string_view text, std::size_t longest = kLongestShownText);

// Whether `shown` is what ShownText makes of `text`, without making it.
bool ShowsText(std::u16string_view shown, std::u16string_view text,
               std::size_t longest = kLongestShownText);

}  // namespace tandrel
