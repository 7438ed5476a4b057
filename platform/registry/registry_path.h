#pragma once
// Where the registry store lives.

#include <functional>
#include <string>
#include <string_view>

namespace tandrel::platform {

inline constexpr std::string_view kRegistryPathVariable = "VELMORA_REGISTRY";

// Looks up an environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char* name)>;

// The store's file: VELMORA_REGISTRY when set and not empty (tests, the demo, a second user),
// else `configured` (the path setting) when not empty, else $XDG_CONFIG_HOME/velmora/registry.db,
// with ~/.config when XDG_CONFIG_HOME is unset or not absolute. Empty when no home folder is
// known. `env` defaults to the process environment.
std::string ResolveRegistryPath(std::string_view configured, const EnvLookup& env = {});

}  // namespace tandrel::platform
