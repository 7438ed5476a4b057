#pragma once
// Records the certificate a NAS presents during the TLS handshake, whether or not it verifies,
// so a refused certificate can be shown to the user with its fingerprint.

#include <string>

#include "api/transport/http_transfer.h"

namespace tandrel {

// Hooks the capture into the OpenSSL context (SSL_CTX) libcurl made for a transfer; called from
// the transfer's context set-up (tls_context.h). `out` must outlive the transfer.
void CapturePeerCertificate(void* sslContext, PeerCertificate* out);

// Fingerprint and pin of a PEM certificate; empty fields when it cannot be read.
PeerCertificate DescribeCertificatePem(const std::string& pem);

}  // namespace tandrel
