#pragma once
// A saved NAS entry as a session's connection, and back.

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

// The entry to save for a connection that passed its test, with the key the user trusted (no
// slot yet).
inline NasEntry EntryFromConnection(const NasConnection& connection, const std::string& pin) {
    NasEntry entry;
    entry.host = connection.host;
    entry.account = connection.account;
    entry.SetPassword(connection.password);
    entry.port = connection.port;
    entry.https = connection.https;
    entry.pin = pin;
    return entry;
}

}  // namespace tandrel
