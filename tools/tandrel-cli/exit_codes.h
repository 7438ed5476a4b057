#pragma once
// Exit codes of tandrel-cli; scripts rely on them, so they never change meaning.

#include "api/session/connection_status.h"

namespace tandrel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitActFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitConnectionBase = 10;  // + the connection status

inline int ExitForStatus(ConnectionStatus status) {
    return kExitConnectionBase + static_cast<int>(status);
}

}  // namespace tandrel::cli
