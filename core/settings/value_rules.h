#pragma once
// What the values the program reads from its key must hold: their type and, for some, their
// range. The import of a registry export and the loader of saved NAS entries go by the same
// rules, so the import never takes a value the program then cannot read.

#include <span>
#include <string>
#include <string_view>

#include "platform/registry/registry_types.h"

namespace tandrel {

// The five values a saved NAS entry cannot do without, in the order they are read.
std::span<const std::u16string_view> RequiredNasValues();

// What is wrong with `value` as the value `name` of a saved NAS entry (subkey "0", "1" or "2"),
// for a message; empty when nothing is, or when an entry has no value of that name. Names are
// compared without regard to case, as the store compares them.
std::string NasValueProblem(std::u16string_view name, const platform::RegValue& value);

// The same for the values of the program's key itself (window size, language, ...).
std::string SettingValueProblem(std::u16string_view name, const platform::RegValue& value);

}  // namespace tandrel
