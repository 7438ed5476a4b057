#pragma once
// The span the Speed tab of the NAS pages shows: "Speed_Graph_Span" (a DWORD of minutes) under
// the program's root key, shared by every page.

#include <array>
#include <cstdint>

#include "platform/registry/registry_store.h"

namespace tandrel {

// The spans the selector offers, in minutes, shortest first.
inline constexpr std::array<std::uint32_t, 3> kSpeedGraphSpans = {5, 30, 360};
inline constexpr std::uint32_t kDefaultSpeedGraphSpan = 30;

// The stored span; the default when none is stored, the store is missing (null) or the value
// is not one of kSpeedGraphSpans.
std::uint32_t LoadSpeedGraphSpan(const platform::RegistryStore* store);
// Writes it at once. kInvalidArgument for a span the selector does not offer; with no store
// (null) nothing is written.
platform::RegStatus SaveSpeedGraphSpan(platform::RegistryStore* store, std::uint32_t minutes);

}  // namespace tandrel
