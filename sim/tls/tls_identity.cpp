/*
 * Builds a TLS identity from PEM texts and installs it into an SSL context. FromPem hands out the
 * object only once the key matches the certificate and both derived texts exist, so Configure
 * needs no null checks. The failure paths of both leave the error queue empty, which keeps old
 * errors out of later OpenSSL calls.
 */
#include "sim/tls/tls_identity.h"

#include <openssl/err.h>

namespace tandrel::sim {

std::unique_ptr<TlsIdentity> TlsIdentity::FromPem(const std::string& certificatePem,
                                                  const std::string& privateKeyPem,
                                                  std::string* error) {
    std::unique_ptr<TlsIdentity> identity(new TlsIdentity());
    std::vector<X509Ptr> certs = ReadCertificates(certificatePem);
    identity->key_ = ReadPrivateKey(privateKeyPem);
    if (certs.empty() || !identity->key_) {
        *error = "the certificate or key is not readable PEM";
        ERR_clear_error();
        return nullptr;
    }
    // Order matters in the PEM text: a chain certificate placed first would be taken as the
    // server's and fail the key check below.
    identity->certificate_ = std::move(certs.front());
    for (size_t i = 1; i < certs.size(); ++i) {
        identity->chain_.push_back(std::move(certs[i]));
    }
    if (X509_check_private_key(identity->certificate_.get(), identity->key_.get()) != 1) {
        *error = "the private key does not belong to the certificate";
        ERR_clear_error();
        return nullptr;
    }
    identity->certificatePem_ = CertificateToPem(identity->certificate_.get());
    // X509_get0_pubkey only lends the key; it stays owned by certificate_ and must not be freed
    // here.
    identity->publicKeyPin_ = PinOfKey(X509_get0_pubkey(identity->certificate_.get()));
    if (identity->certificatePem_.empty() || identity->publicKeyPin_.empty()) {
        *error = "the certificate cannot be encoded: " + TakeOpenSslErrors();
        return nullptr;
    }
    return identity;
}

bool TlsIdentity::Configure(SSL_CTX& context) const {
    SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
    SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION);
    // The certificate goes in first, so that setting the key also checks it against the
    // certificate.
    if (SSL_CTX_use_certificate(&context, certificate_.get()) != 1 ||
        SSL_CTX_use_PrivateKey(&context, key_.get()) != 1) {
        ERR_clear_error();
        return false;
    }
    for (const X509Ptr& cert : chain_) {
        // The add1 call takes its own reference, so chain_ keeps its certificates and the identity
        // can configure further contexts.
        if (SSL_CTX_add1_chain_cert(&context, cert.get()) != 1) {
            ERR_clear_error();
            return false;
        }
    }
    return true;
}

}  // namespace tandrel::sim
