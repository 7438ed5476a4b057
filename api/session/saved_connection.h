#pragma once
// A saved NAS entry as a session's connection.

#include "api/session/nas_session.h"
#include "core/settings/nas_entry.h"

namespace tandrel {

// Host, account, password, port, scheme and the pinned key of the entry.
inline NasConnection ConnectionFromEntry(const NasEntry& entry) {
    NasConnection connection;
    connection.https = entry.https;
    connection.host = entry.host;
    connection.account = entry.account;
    connection.password = entry.password;
    connection.port = entry.port;
    connection.tls.pinnedPublicKey = entry.pin;
    return connection;
}

}  // namespace tandrel
