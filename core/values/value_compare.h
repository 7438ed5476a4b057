#pragma once
// Orderings of the value texts lists sort by. Each returns 1, 0 or -1.

#include <cstdint>
#include <string_view>

namespace tandrel {

// Size texts "<number> <unit>" with unit KB, MB or GB: the unit decides first, then the number.
// Invalid texts order below valid ones; two invalid texts are equal.
int CompareSizeText(std::u16string_view a, std::u16string_view b);

// Percent texts "<number>%" (the sign is optional). Invalid texts order above valid ones, the
// opposite side from CompareSizeText.
int ComparePercentText(std::u16string_view a, std::u16string_view b);

// Integer texts read the way atoi reads them; a text is valid when its value is not zero or it
// is exactly "0". Invalid texts order below valid ones.
int CompareNumberText(std::u16string_view a, std::u16string_view b);

int CompareInt(std::int64_t a, std::int64_t b);

}  // namespace tandrel
