#pragma once
// The per-user runtime folder: single-instance locks and local sockets live here. Separate runs
// (tests, the demo, network namespaces) point VELMORA_RUNTIME_DIR at a folder of their own so
// they never meet the user's real instances.

#include <string>
#include <string_view>

#include "platform/registry/registry_path.h"

namespace tandrel::platform {

inline constexpr std::string_view kRuntimeDirVariable = "VELMORA_RUNTIME_DIR";

// The folder's path, without touching the file system: VELMORA_RUNTIME_DIR when set (it must be
// absolute), else $XDG_RUNTIME_DIR/velmora when XDG_RUNTIME_DIR is absolute, else
// /tmp/velmora-<uid>. Empty when VELMORA_RUNTIME_DIR is set but relative. `env` defaults to the
// process environment.
std::string ResolveRuntimeDirPath(const EnvLookup& env = {});

// Resolves the folder, creates it when missing (only its last component, mode 0700) and checks
// it with CheckPrivateDir. Returns the path, or an empty string with `error` set.
std::string RuntimeDir(std::string* error = nullptr, const EnvLookup& env = {});

// True when `path` is a real folder (not a symbolic link), owned by this user, with mode exactly
// 0700; otherwise false with the reason in `error`.
bool CheckPrivateDir(const std::string& path, std::string* error);

}  // namespace tandrel::platform
