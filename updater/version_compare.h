#pragma once
// The updater's version rule: dot-separated decimal numbers compared from the left.

#include <string_view>

namespace tandrel::updater {

// 1 when `remote` is newer than `installed`, -1 when older, 0 otherwise. A component reads as a
// decimal integer (sign and digits, anything else counts as 0); the comparison ends when either
// text runs out, so 1.2.1 against 1.2 gives 0.
int IsNewer(std::string_view remote, std::string_view installed);

}  // namespace tandrel::updater
