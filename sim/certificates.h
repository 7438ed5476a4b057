#pragma once
// Certificates for HTTPS tests on loopback: a throw-away authority, server certificates it
// issues, self-signed server certificates, and libcurl's public-key pin of any of them.
// Keys are EC P-256: quick to make, accepted by every TLS stack the client may use.

#include <string>
#include <vector>

namespace tandrel::sim {

struct CertifiedKey {
    std::string certificatePem;
    std::string privateKeyPem;
};

struct CertificateOptions {
    std::string commonName = "127.0.0.1";
    // subjectAltName entries in OpenSSL's notation.
    std::vector<std::string> altNames = {"IP:127.0.0.1", "DNS:localhost"};
    int validDays = 365;  // negative: a certificate that has already expired
};

// A certificate authority: key and self-signed CA certificate.
bool MakeTestCa(const std::string& commonName, CertifiedKey* out, std::string* error);
// A server certificate signed by `ca`.
bool IssueServerCertificate(const CertifiedKey& ca, const CertificateOptions& options,
                            CertifiedKey* out, std::string* error);
// A server certificate that signs itself, as a NAS makes for itself. It may serve as its own
// CA file.
bool MakeSelfSignedCertificate(const CertificateOptions& options, CertifiedKey* out,
                               std::string* error);

// Writes the certificate and the key (the key file readable by the owner only).
bool WritePemFiles(const CertifiedKey& key, const std::string& certFile, const std::string& keyFile,
                   std::string* error);
bool WriteTextFile(const std::string& path, const std::string& text, std::string* error);
bool ReadPemFiles(const std::string& certFile, const std::string& keyFile, CertifiedKey* out,
                  std::string* error);

// "sha256//BASE64" of the first certificate's public key (CURLOPT_PINNEDPUBLICKEY); "" when the
// PEM cannot be read.
std::string PublicKeyPin(const std::string& certificatePem);
// SHA-256 of the DER certificate as "AB:CD:..."; "" when the PEM cannot be read.
std::string CertificateFingerprint(const std::string& certificatePem);
// The name the first certificate takes in a hashed folder of authorities ("1a2b3c4d.0", as
// c_rehash names it); "" when the PEM cannot be read.
std::string HashedFolderName(const std::string& certificatePem);

}  // namespace tandrel::sim
