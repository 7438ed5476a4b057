#pragma once
// The TLS set-up of one HTTPS transfer that verifies the NAS's chain: where the system's
// authorities come from, a NAS's own CA file added to them, and the capture of the certificate
// the NAS presents.

#include <curl/curl.h>

#include <string>

#include "api/transport/http_transfer.h"

namespace tandrel {

// What the context callback needs; must outlive the transfer.
struct TlsContextSetup {
    std::string addedAuthorities;  // a PEM file of authorities trusted besides the system's
    PeerCertificate* capture = nullptr;
};

// Hooks the set-up into a libcurl handle (OpenSSL back end). A CA file that cannot be read, or
// holds no certificate, ends the transfer with CURLE_SSL_CACERT_BADFILE before anything is sent.
void InstallTlsContext(CURL* handle, const AuthorityStore& system, TlsContextSetup* setup);

}  // namespace tandrel
