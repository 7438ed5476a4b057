#pragma once
// Search sites highlight the keyword in result titles with bold tags; the lists show plain text.

#include <string>
#include <string_view>

namespace tandrel {

// The title without any "<b>" or "</b>" (case-sensitive), also those that only appear once
// others are removed ("<<b>b>" gives "").
std::u16string StripBold(std::u16string_view title);

}  // namespace tandrel
