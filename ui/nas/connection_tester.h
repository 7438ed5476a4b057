#pragma once
// How the wizard's pages try a connection before they finish: log in with a temporary session,
// and out again when the NAS holds the login. Tests put their own tester in to see every attempt.

#include "api/session/connection_status.h"
#include "api/transport/http_transfer.h"

namespace tandrel {

struct NasConnection;

struct ConnectionTrial {
    bool loginSucceeded = false;  // the login request itself succeeded
    ConnectionStatus status = ConnectionStatus::Connecting;
    // Set when the NAS showed a certificate that no trusted authority issued (status 8).
    PeerCertificate untrustedCertificate;

    bool usable() const { return status == ConnectionStatus::Connected; }
};

class NasConnectionTester {
  public:
    virtual ~NasConnectionTester() = default;
    // `showMessages`: the outcome is reported through the message sink. An untrusted
    // certificate that came with its fingerprint and key is not reported: it is handed back in
    // the trial for the caller to ask the user about.
    virtual ConnectionTrial Try(const NasConnection& connection, bool showMessages) = 0;
};

}  // namespace tandrel
