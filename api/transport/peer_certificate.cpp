/*
 * Turns an X509 certificate into a colon-separated SHA-256 fingerprint and a base64 public key
 * pin, either during a TLS handshake or from PEM text. For a handshake, the caller's result
 * pointer is stored in the SSL_CTX, and the verify callback finds it again through the connection
 * being verified. Both routes end in Describe.
 */
#include "api/transport/peer_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace tandrel {
namespace {

int CaptureIndex() {
    // The static makes registration happen once per process; every context then keeps its own
    // pointer under that same index.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

std::string HexWithColons(const unsigned char* data, unsigned len) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        // The separator precedes each byte but the first: AB 0C gives "AB:0C".
        if (i) out.push_back(':');
        out.push_back(kHex[data[i] >> 4]);
        out.push_back(kHex[data[i] & 0xF]);
    }
    return out;
}

PeerCertificate Describe(X509* cert) {
    PeerCertificate result;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (X509_digest(cert, EVP_sha256(), md, &len) == 1) {
        result.sha256Fingerprint = HexWithColons(md, len);
    }
    unsigned char* der = nullptr;
    // Given a null pointer, OpenSSL allocates the DER buffer itself, hence the OPENSSL_free below.
    const int derLen = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    if (derLen > 0) {
        unsigned char keyHash[EVP_MAX_MD_SIZE];
        unsigned keyLen = 0;
        if (EVP_Digest(der, static_cast<size_t>(derLen), keyHash, &keyLen, EVP_sha256(), nullptr) ==
            1) {
            // A 32-byte hash needs 4 * 11 = 44 characters, plus one for the terminating NUL that
            // EVP_EncodeBlock writes but does not count.
            std::vector<unsigned char> b64(4 * ((keyLen + 2) / 3) + 1);
            const int n = EVP_EncodeBlock(b64.data(), keyHash, static_cast<int>(keyLen));
            result.publicKeyPin = "sha256//" + std::string(reinterpret_cast<char*>(b64.data()),
                                                           static_cast<size_t>(n));
        }
        OPENSSL_free(der);
    }
    return result;
}

// Keeps the verdict of the library's own verification and only notes the leaf certificate.
int NoteLeafCertificate(int preverifyOk, X509_STORE_CTX* store) {
    auto* ssl =
        static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (ssl) {
        auto* out = static_cast<PeerCertificate*>(
            SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), CaptureIndex()));
        X509* leaf = X509_STORE_CTX_get0_cert(store);
        // OpenSSL may call this several times per chain, so a certificate already noted is not
        // described again.
        if (out && leaf && !out->present()) *out = Describe(leaf);
    }
    return preverifyOk;
}

}  // namespace

void CapturePeerCertificate(void* sslContext, PeerCertificate* out) {
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_ex_data(ctx, CaptureIndex(), out);
    // Passing the current mode back changes the callback alone, not whether verification is
    // demanded.
    SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), &NoteLeafCertificate);
}

PeerCertificate DescribeCertificatePem(const std::string& pem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio) return {};
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!cert) return {};
    return Describe(cert.get());
}

}  // namespace tandrel
