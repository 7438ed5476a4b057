#pragma once
// Session ids the NAS hands out at login: unguessable, so a test cannot pass by luck.

#include <optional>
#include <string>

namespace tandrel::sim {

// 32 lower-case hex digits from the system's CSPRNG; nullopt when it fails.
std::optional<std::string> NewSessionId();

}  // namespace tandrel::sim
