#pragma once
// Typed reads of reply members for the act parsers. A member of another JSON type reads as
// "absent" (std::nullopt or false), so callers decide between skipping and a default; nothing
// here throws.

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel::reply {

// Reply strings to UTF-16, reusing the target's storage: a refresh of an unchanged list then
// allocates nothing for its plain-ASCII texts.
class TextDecoder {
  public:
    explicit TextDecoder(std::string_view ansiCodePage);

    // A string member taken in the system code page ("as sent"). False, `out` untouched, for
    // other types.
    bool Ansi(const Json::Value* value, std::u16string& out) const;
    // A string member with user text, in UTF-8.
    bool Utf8(const Json::Value* value, std::u16string& out) const;

    std::u16string Ansi(const Json::Value* value) const;
    std::u16string Utf8(const Json::Value* value) const;

  private:
    std::string codePage_;
    bool asciiUnchanged_;  // the code page maps printable ASCII to itself
};

// The member `name`, or nullptr (also when `object` is no object).
const Json::Value* Get(const Json::Value& object, std::string_view name);

// The member `name` when it is an array, else nullptr.
const Json::Value* Array(const Json::Value& object, std::string_view name);
// How many elements of an array a parser takes (kMaxListRecords at most); 0 for nullptr.
std::size_t TakenCount(const Json::Value* array);

// Calls fn(index, element) for the elements TakenCount allows, in order. Walks with the
// iterator: indexing a JsonCpp array is a map look-up per element.
template <class Fn>
void ForEachTaken(const Json::Value* array, Fn&& fn) {
    const std::size_t count = TakenCount(array);
    if (count == 0) return;
    std::size_t index = 0;
    for (auto it = array->begin(); index < count; ++it, ++index)
        fn(index, *it);
}

std::optional<std::int64_t> Int(const Json::Value* value);
std::optional<bool> Bool(const Json::Value* value);
// Any number (integers included).
std::optional<double> Real(const Json::Value* value);

// A size: a string as sent, or a non-negative whole number formatted with FormatBytes.
// False, `out` untouched, for anything else.
bool SizeText(const TextDecoder& text, const Json::Value* value, std::u16string& out);

// An age in seconds: a non-negative integer, or a string holding one.
std::optional<std::int64_t> Age(const Json::Value* value);

// "%d" into `out`, reusing its storage.
void SetDecimal(std::int64_t number, std::u16string& out);

// Cuts a text to at most `units` UTF-16 units without splitting a surrogate pair.
void CutToUnits(std::u16string& text, std::size_t units);

}  // namespace tandrel::reply
