#pragma once
// Checks of texts typed into number fields.

#include <string_view>

namespace tandrel {

// Non-empty and only the digits 0 to 9.
bool IsDigitsText(std::u16string_view text);

// Only digits and a value of at most 65534; the empty text counts as valid.
bool IsPortText(std::u16string_view text);

}  // namespace tandrel
