#pragma once
// The certificate, its chain and the private key an HTTPS listener serves with.

#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/tls/openssl_handles.h"

namespace tandrel::sim {

class TlsIdentity {
  public:
    // `certificatePem` holds the server certificate first, then any chain certificates.
    // Null (with `error` set) when the texts cannot be read or the key does not match.
    static std::unique_ptr<TlsIdentity> FromPem(const std::string& certificatePem,
                                                const std::string& privateKeyPem,
                                                std::string* error);

    // Installs certificate, chain and key into a server context; false on failure.
    bool Configure(SSL_CTX& context) const;

    const std::string& certificatePem() const { return certificatePem_; }
    const std::string& publicKeyPin() const { return publicKeyPin_; }

  private:
    TlsIdentity() = default;

    X509Ptr certificate_;
    std::vector<X509Ptr> chain_;
    KeyPtr key_;
    std::string certificatePem_;
    std::string publicKeyPin_;
};

}  // namespace tandrel::sim
