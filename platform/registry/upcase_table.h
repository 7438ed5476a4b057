#pragma once
// Upper-casing of single UTF-16 code units, the way registry names are compared.

namespace tandrel::platform {

// The simple upper-case form of `unit`; units without one (surrogates included) map to
// themselves.
char16_t UpcaseUnit(char16_t unit);

}  // namespace tandrel::platform
