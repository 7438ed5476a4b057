/*
 * Makes EC keys and X.509 certificates with OpenSSL and passes them around as PEM text. The three
 * makers follow one path: a fresh key, a list of extensions, BuildCertificate to fill and sign,
 * and Finish to turn both into PEM. Issuing parses the authority's PEM again, so a CA has to be
 * made or read from disk first. The pin, the fingerprint and the folder name look at the first
 * certificate of their PEM only. Failure comes back as false or as an empty string.
 */
#include "sim/certificates.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sim/tls/openssl_handles.h"

namespace tandrel::sim {
namespace {

// Typed long so that the product with an int day count is a long too, which X509_gmtime_adj takes.
constexpr long kSecondsPerDay = 24L * 60 * 60;

// Returns false in every case, so a caller can report and leave in one statement. OpenSSL's errors
// are fetched only when there is a string to put them in.
bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what + ": " + TakeOpenSslErrors();
    }
    return false;
}

// Null when generation fails, which each caller tests before using the key.
KeyPtr NewKey() {
    return KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
}

// `value` is in OpenSSL's configuration notation, such as "critical,CA:TRUE". X509_add_ext stores
// a copy, so the extension made here is freed whether or not adding worked; -1 appends it after
// those already present.
bool AddExtension(X509* cert, X509V3_CTX* context, int nid, const std::string& value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value.c_str());
    if (extension == nullptr) {
        return false;
    }
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// Clearing the top bit leaves 127 random bits: a first byte of 0xFF becomes 0x7F. The number is
// written into the serial the certificate already owns, so only the BIGNUM has to be freed.
bool SetRandomSerial(X509* cert) {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return false;
    }
    bytes[0] &= 0x7F;  // positive, as RFC 5280 asks
    BIGNUM* number = BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    if (number == nullptr) {
        return false;
    }
    const bool set = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert)) != nullptr;
    BN_free(number);
    return set;
}

// Edits the name inside the certificate, so there is nothing to set back or free. The first -1
// makes OpenSSL measure the text up to its zero byte, the second appends the entry. OpenSSL
// refuses a common name of more than 64 characters, and the build then fails.
bool SetSubject(X509* cert, const std::string& commonName) {
    X509_NAME* name = X509_get_subject_name(cert);
    const auto text = [](const char* s) { return reinterpret_cast<const unsigned char*>(s); };
    return X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, text("Tandrel test"), -1, -1, 0) ==
               1 &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, text(commonName.c_str()), -1, -1,
                                      0) == 1;
}

struct Extension {
    int nid;
    std::string value;
};

// Builds and signs one certificate. `issuer` null: self-signed with `key`.
X509Ptr BuildCertificate(EVP_PKEY* key, const std::string& commonName, int validDays,
                         const std::vector<Extension>& extensions, X509* issuer,
                         EVP_PKEY* issuerKey) {
    X509Ptr cert(X509_new());
    // Version 2 means X.509 v3, since the field counts from zero; extensions need v3. Subject and
    // public key are set here because the issuer name and the key identifiers below are derived
    // from them.
    if (!cert || X509_set_version(cert.get(), 2) != 1 || !SetRandomSerial(cert.get()) ||
        !SetSubject(cert.get(), commonName) || X509_set_pubkey(cert.get(), key) != 1) {
        return nullptr;
    }
    const long notAfter = validDays * kSecondsPerDay;
    // Keeps the start an hour or more before the end, even for a certificate that has expired. 365
    // days: the end is 31536000 seconds ahead, the start 3600 ago. -1 day: the end is 86400
    // seconds ago and the start 90000 ago, a window of one hour that closed yesterday.
    const long notBefore = std::min(-3600L, notAfter - 3600L);
    if (X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBefore) == nullptr ||
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfter) == nullptr) {
        return nullptr;
    }
    X509* signer = issuer != nullptr ? issuer : cert.get();
    if (X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) != 1) {
        return nullptr;
    }
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context tells OpenSSL whose keys "hash" and "keyid:always" refer to. For a self-signed
    // certificate the signer is the certificate itself, so its subject key identifier must be
    // added before the authority key identifier that copies it: the order of `extensions` matters.
    X509V3_set_ctx(&context, signer, cert.get(), nullptr, nullptr, 0);
    for (const Extension& extension : extensions) {
        if (!AddExtension(cert.get(), &context, extension.nid, extension.value)) {
            return nullptr;
        }
    }
    // Signing comes last because the signature covers all fields set above. X509_sign returns the
    // signature's length, so zero means failure.
    if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) <= 0) {
        return nullptr;
    }
    return cert;
}

std::string JoinAltNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ",") + name;
    }
    return joined;
}

std::vector<Extension> ServerExtensions(const CertificateOptions& options, bool selfSigned) {
    std::vector<Extension> extensions = {
        // Self-signed: a CA certificate, so the certificate can be trusted as its own root.
        {NID_basic_constraints, selfSigned ? "critical,CA:TRUE" : "critical,CA:FALSE"},
        {NID_key_usage,
         selfSigned ? "critical,digitalSignature,keyCertSign" : "critical,digitalSignature"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, "keyid:always"},
    };
    // With no names the extension is left out, not added with an empty value.
    if (!options.altNames.empty()) {
        extensions.push_back({NID_subject_alt_name, JoinAltNames(options.altNames)});
    }
    return extensions;
}

// `out` is overwritten before the check, so its contents count only when this returns true.
bool Finish(X509* cert, EVP_PKEY* key, CertifiedKey* out) {
    out->certificatePem = CertificateToPem(cert);
    out->privateKeyPem = PrivateKeyToPem(key);
    return !out->certificatePem.empty() && !out->privateKeyPem.empty();
}

bool ReadFile(const std::string& path, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // An empty file is refused too: inserting a buffer that yields no characters sets the fail bit
    // on `content`.
    if (!in || !(content << in.rdbuf())) {
        if (error != nullptr) {
            *error = "cannot read " + path;
        }
        return false;
    }
    *text = content.str();
    return true;
}

bool WriteFileWithMode(const std::string& path, const std::string& text, mode_t mode,
                       std::string* error) {
    // The mode is set before any byte is written, so a key is never readable by others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    // open() applies its mode only to a file it creates, and less the umask. fchmod gives a file
    // that already existed the same exact mode.
    bool written = fd >= 0 && ::fchmod(fd, mode) == 0;
    size_t done = 0;
    // write() may take only part of the text, so the loop goes on from `done`. An interrupted call
    // is repeated; a result of zero counts as failure, which keeps the loop from spinning.
    while (written && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    // An error held back from earlier writes can surface at close, so it fails the whole call.
    if (fd >= 0 && ::close(fd) != 0) {
        written = false;
    }
    if (!written && error != nullptr) {
        *error = "cannot write " + path;
    }
    return written;
}

// Null when the PEM yields no certificate. Any further ones, as in a chain, are freed with the
// vector.
X509Ptr FirstCertificate(const std::string& pem) {
    std::vector<X509Ptr> certs = ReadCertificates(pem);
    return certs.empty() ? nullptr : std::move(certs.front());
}

}  // namespace

// The key usage allows signing certificates and revocation lists but not digitalSignature, so this
// certificate is for issuing and not for serving TLS itself.
bool MakeTestCa(const std::string& commonName, CertifiedKey* out, std::string* error) {
    KeyPtr key = NewKey();
    if (!key) {
        return Fail(error, "key generation failed");
    }
    const std::vector<Extension> extensions = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,keyCertSign,cRLSign"},
        {NID_subject_key_identifier, "hash"},
    };
    X509Ptr cert = BuildCertificate(key.get(), commonName, 365, extensions, nullptr, nullptr);
    if (!cert || !Finish(cert.get(), key.get(), out)) {
        return Fail(error, "CA certificate failed");
    }
    return true;
}

// `ca` must hold a matching pair: the issuer name and key identifier come from its certificate,
// the signature from its key.
bool IssueServerCertificate(const CertifiedKey& ca, const CertificateOptions& options,
                            CertifiedKey* out, std::string* error) {
    X509Ptr caCert = FirstCertificate(ca.certificatePem);
    KeyPtr caKey = ReadPrivateKey(ca.privateKeyPem);
    if (!caCert || !caKey) {
        return Fail(error, "unreadable CA");
    }
    KeyPtr key = NewKey();
    if (!key) {
        return Fail(error, "key generation failed");
    }
    X509Ptr cert = BuildCertificate(key.get(), options.commonName, options.validDays,
                                    ServerExtensions(options, false), caCert.get(), caKey.get());
    if (!cert || !Finish(cert.get(), key.get(), out)) {
        return Fail(error, "server certificate failed");
    }
    return true;
}

bool MakeSelfSignedCertificate(const CertificateOptions& options, CertifiedKey* out,
                               std::string* error) {
    KeyPtr key = NewKey();
    if (!key) {
        return Fail(error, "key generation failed");
    }
    // The null issuer and issuer key make BuildCertificate name the certificate as its own issuer
    // and sign with the new key.
    X509Ptr cert = BuildCertificate(key.get(), options.commonName, options.validDays,
                                    ServerExtensions(options, true), nullptr, nullptr);
    if (!cert || !Finish(cert.get(), key.get(), out)) {
        return Fail(error, "self-signed certificate failed");
    }
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
    return WriteFileWithMode(path, text, 0644, error);
}

bool WritePemFiles(const CertifiedKey& key, const std::string& certFile, const std::string& keyFile,
                   std::string* error) {
    // The key file is touched only after the certificate has been written.
    return WriteFileWithMode(certFile, key.certificatePem, 0644, error) &&
           WriteFileWithMode(keyFile, key.privateKeyPem, 0600, error);
}

bool ReadPemFiles(const std::string& certFile, const std::string& keyFile, CertifiedKey* out,
                  std::string* error) {
    // The texts are not parsed here, so a malformed PEM shows up only when it is used. If the key
    // file fails, the certificate text has already been replaced.
    return ReadFile(certFile, &out->certificatePem, error) &&
           ReadFile(keyFile, &out->privateKeyPem, error);
}

std::string PublicKeyPin(const std::string& certificatePem) {
    X509Ptr cert = FirstCertificate(certificatePem);
    if (!cert) {
        return {};
    }
    // A borrowed pointer: it lives as long as `cert` and must not be freed.
    EVP_PKEY* key = X509_get0_pubkey(cert.get());
    return key != nullptr ? PinOfKey(key) : std::string();
}

std::string CertificateFingerprint(const std::string& certificatePem) {
    X509Ptr cert = FirstCertificate(certificatePem);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!cert || X509_digest(cert.get(), EVP_sha256(), digest.data(), &length) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Two digits per byte, high half first: 0xAB gives "AB". The 32 bytes of SHA-256 make 64
    // digits and 31 colons, 95 characters.
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0) {
            text.push_back(':');
        }
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

std::string HashedFolderName(const std::string& certificatePem) {
    X509Ptr cert = FirstCertificate(certificatePem);
    if (!cert) return {};
    std::array<char, 16> name{};
    // The hash is padded to eight digits: 0x1a2b3c gives "001a2b3c.0". The suffix is a counter for
    // equal hashes and stays 0 here, so two authorities with the same subject get the same name
    // and cannot share a folder under it.
    std::snprintf(name.data(), name.size(), "%08lx.0", X509_subject_name_hash(cert.get()));
    return name.data();
}

}  // namespace tandrel::sim
