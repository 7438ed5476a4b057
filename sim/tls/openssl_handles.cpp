/*
 * Reads certificates and keys from PEM texts in memory, writes them back as PEM and computes
 * public key pins. The PEM work goes through memory BIOs held by BioPtr, so early returns free
 * them. OpenSSL's error queue is shared by all calls on a thread: ReadCertificates clears it and
 * TakeOpenSslErrors drains it, while the other functions can leave entries for their caller.
 */
#include "sim/tls/openssl_handles.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <array>

namespace tandrel::sim {
namespace {

// The BIO reads the string's own buffer without copying it, so `text` must outlive the BIO.
BioPtr MemoryReader(const std::string& text) {
    return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

std::string DrainBio(BIO* bio) {
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied out before the caller frees that.
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

}  // namespace

std::vector<X509Ptr> ReadCertificates(const std::string& pem) {
    std::vector<X509Ptr> certs;
    BioPtr bio = MemoryReader(pem);
    if (!bio) {
        return certs;
    }
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        certs.emplace_back(cert);
    }
    // The loop ends on "no more PEM"; anything else means a damaged text.
    const unsigned long last = ERR_peek_last_error();
    if (last != 0 &&
        !(ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE)) {
        // One damaged block rejects the whole text: two good certificates before a broken third
        // give an empty list, not a shortened chain.
        certs.clear();
    }
    ERR_clear_error();
    return certs;
}

KeyPtr ReadPrivateKey(const std::string& pem) {
    BioPtr bio = MemoryReader(pem);
    if (!bio) {
        return nullptr;
    }
    return KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

std::string CertificateToPem(X509* cert) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) {
        return {};
    }
    return DrainBio(bio.get());
}

std::string PrivateKeyToPem(EVP_PKEY* key) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // The null cipher means that the key text comes out unencrypted.
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return {};
    }
    return DrainBio(bio.get());
}

std::string PinOfKey(EVP_PKEY* key) {
    // Without a buffer the call only reports the length needed.
    const int length = i2d_PUBKEY(key, nullptr);
    if (length <= 0) {
        return {};
    }
    std::vector<unsigned char> der(static_cast<size_t>(length));
    // i2d_PUBKEY moves the pointer it is given past the bytes written, so it gets a copy and der
    // keeps its start.
    unsigned char* cursor = der.data();
    if (i2d_PUBKEY(key, &cursor) != length) {
        return {};
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(der.data(), der.size(), digest.data(), &digestLength, EVP_sha256(), nullptr) !=
        1) {
        return {};
    }
    // Base64 makes 4 characters of every 3 bytes, rounded up: a 32-byte digest gives 44. The extra
    // byte takes the terminator, which EVP_EncodeBlock writes but does not count.
    std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> base64{};
    const int written =
        EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digestLength));
    return "sha256//" +
           std::string(reinterpret_cast<const char*>(base64.data()), static_cast<size_t>(written));
}

std::string TakeOpenSslErrors() {
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        std::array<char, 256> buffer{};
        ERR_error_string_n(code, buffer.data(), buffer.size());
        if (!text.empty()) {
            text += "; ";
        }
        text += buffer.data();
    }
    return text.empty() ? "unknown OpenSSL error" : text;
}

}  // namespace tandrel::sim
