#pragma once
// Records the certificate a NAS presents during the TLS handshake, whether or not it verifies,
// so a refused certificate can be shown to the user with its fingerprint.

#include <curl/curl.h>

#include <string>

#include "api/transport/http_transfer.h"

namespace tandrel {

// Hooks the capture into a libcurl handle (OpenSSL back end). `out` must outlive the transfer.
void InstallPeerCertificateCapture(CURL* handle, PeerCertificate* out);

// Fingerprint and pin of a PEM certificate; empty fields when it cannot be read.
PeerCertificate DescribeCertificatePem(const std::string& pem);

}  // namespace tandrel
