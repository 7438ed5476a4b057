#pragma once
// Owning handles for the OpenSSL objects the simulator makes, and PEM in and out of them.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace tandrel::sim {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};

using BioPtr = std::unique_ptr<BIO, BioFree>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Every certificate in a PEM text, in order; empty when there is none or the text is damaged.
std::vector<X509Ptr> ReadCertificates(const std::string& pem);
KeyPtr ReadPrivateKey(const std::string& pem);
std::string CertificateToPem(X509* cert);
std::string PrivateKeyToPem(EVP_PKEY* key);

// "sha256//" + base64 of the SHA-256 of the DER SubjectPublicKeyInfo; "" on failure.
std::string PinOfKey(EVP_PKEY* key);
// The text of OpenSSL's queued errors, emptying the queue.
std::string TakeOpenSslErrors();

}  // namespace tandrel::sim
