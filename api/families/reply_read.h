#pragma once
// Typed reads of reply members for the act parsers. A member of another JSON type reads as
// "absent" (std::nullopt or false), so callers decide between skipping and a default; nothing
// here throws. Which reader parsed the reply is hidden in Node.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/families/reply_node.h"

namespace tandrel::reply {

// Reply strings to UTF-16, reusing the target's storage: a refresh of an unchanged list then
// allocates nothing for its plain-ASCII texts.
class TextDecoder {
  public:
    explicit TextDecoder(std::string_view ansiCodePage);

    // A string member taken in the system code page ("as sent"). False, `out` untouched, for
    // other types.
    bool Ansi(const Node& value, std::u16string& out) const;
    // A string member with user text, in UTF-8.
    bool Utf8(const Node& value, std::u16string& out) const;

    std::u16string Ansi(const Node& value) const;
    std::u16string Utf8(const Node& value) const;

  private:
    std::string codePage_;
    bool asciiUnchanged_;  // the code page maps printable ASCII to itself
};

// The member `name`, or absent (also when `object` is no object).
inline Node Get(const Node& object, std::string_view name) {
    return object.Member(name);
}

// The member `name` when it is an array, else absent.
Node Array(const Node& object, std::string_view name);
// How many elements of an array a parser takes (kMaxListRecords at most); 0 for others.
std::size_t TakenCount(const Node& array);

// Calls fn(index, element) for the elements TakenCount allows, in order.
template <class Fn>
void ForEachTaken(const Node& array, Fn&& fn) {
    const std::size_t count = TakenCount(array);
    Cursor cursor(array);
    for (std::size_t index = 0; index < count && cursor.Next(); ++index)
        fn(index, cursor.value());
}

std::optional<std::int64_t> Int(const Node& value);
std::optional<bool> Bool(const Node& value);
// Any number (integers included).
std::optional<double> Real(const Node& value);

// A size: a string as sent, or a non-negative whole number formatted with FormatBytes.
// False, `out` untouched, for anything else.
bool SizeText(const TextDecoder& text, const Node& value, std::u16string& out);

// An age in seconds: a non-negative integer, or a string holding one.
std::optional<std::int64_t> Age(const Node& value);

// "%d" into `out`, reusing its storage.
void SetDecimal(std::int64_t number, std::u16string& out);

// Cuts a text to at most `units` UTF-16 units without splitting a surrogate pair.
void CutToUnits(std::u16string& text, std::size_t units);

}  // namespace tandrel::reply
