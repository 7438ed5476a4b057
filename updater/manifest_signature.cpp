/*
 * Signs manifests with Ed25519 and checks such signatures through OpenSSL. Signing reads a PEM
 * key, signs the manifest in one call and encodes the result as base64; verifying decodes that
 * text and tries the trusted keys in turn until one matches. Public keys and signatures must
 * decode to an exact length before OpenSSL is given them. No state is kept between calls, and the
 * unique_ptr deleters free the OpenSSL objects on every return path.
 */
#include "updater/manifest_signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace tandrel::updater {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// An Ed25519 signature is 64 bytes, which make 88 characters of base64 ending in "==".
constexpr size_t kSignatureBytes = 64;

std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string EncodeBase64(const std::uint8_t* data, size_t size) {
    // Four characters for each started group of 3 bytes, so 32 bytes give 44. EVP_EncodeBlock also
    // writes a terminating NUL, which lands on the string's own terminator.
    std::string text(4 * ((size + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data,
                                  static_cast<int>(size));
    text.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return text;
}

// Exactly `expected` bytes of base64, or nothing.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, size_t expected) {
    text = Trim(text);
    // For 32 bytes the limit is 4 * 11 = 44 characters. Checking it first keeps the buffer small
    // however long the text is.
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4 * ((expected + 2) / 3)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t size = static_cast<size_t>(n);
    // A key's 44 characters decode as 33 bytes, and its one "=" takes that back to 32. A
    // signature's 88 characters decode as 66, and "==" leaves 64.
    if (text.ends_with("==")) {
        size -= 2;
    } else if (text.ends_with('=')) {
        size -= 1;
    }
    // The length test above is only an upper limit; shorter text, such as 40 unpadded characters
    // giving 30 bytes, is refused here.
    if (size != expected) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

KeyPtr ReadPrivateKey(std::string_view pem) {
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    KeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // PEM can hold RSA or EC keys as well, so the type is checked before the key is used.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

std::optional<PublicKey> RawPublicKey(EVP_PKEY* key) {
    PublicKey raw{};
    size_t size = raw.size();
    // `size` goes in as the room available and comes back as the bytes written.
    if (EVP_PKEY_get_raw_public_key(key, raw.data(), &size) != 1 || size != raw.size()) {
        return std::nullopt;
    }
    return raw;
}

bool VerifyWith(const PublicKey& trusted, std::string_view manifest,
                const std::vector<std::uint8_t>& signature) {
    KeyPtr key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, trusted.data(), trusted.size()));
    std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
    if (!key || !ctx) return false;
    // The digest is null because Ed25519 hashes the message itself; the whole manifest then goes
    // in with one call.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a match: 0 is a wrong signature and a negative value an error, which a plain
    // truth test would accept.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(manifest.data()),
                            manifest.size()) == 1;
}

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

}  // namespace

std::optional<PublicKey> DecodePublicKey(std::string_view base64) {
    std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(base64, PublicKey{}.size());
    if (!bytes) return std::nullopt;
    PublicKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

std::string EncodePublicKey(const PublicKey& key) {
    return EncodeBase64(key.data(), key.size());
}

bool VerifyManifestSignature(std::string_view manifest, std::string_view signatureFile,
                             const std::vector<PublicKey>& trusted) {
    std::optional<std::vector<std::uint8_t>> signature =
        DecodeBase64(signatureFile, kSignatureBytes);
    if (!signature) return false;
    for (const PublicKey& key : trusted) {
        if (VerifyWith(key, manifest, *signature)) return true;
    }
    return false;
}

std::string SignManifest(std::string_view manifest, std::string_view privateKeyPem,
                         std::string* error) {
    KeyPtr key = ReadPrivateKey(privateKeyPem);
    if (!key) {
        SetError(error, "the private key is not an Ed25519 key in PEM");
        return {};
    }
    std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
    std::uint8_t signature[kSignatureBytes];
    size_t size = sizeof signature;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &size,
                       reinterpret_cast<const unsigned char*>(manifest.data()),
                       manifest.size()) != 1 ||
        size != kSignatureBytes) {
        SetError(error, "signing failed");
        return {};
    }
    // DecodeBase64 trims this newline, so the text verifies as written.
    return EncodeBase64(signature, size) + "\n";
}

bool GenerateSigningKey(std::string* privateKeyPem, PublicKey* publicKey, std::string* error) {
    std::unique_ptr<EVP_PKEY_CTX, KeyCtxDeleter> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* made = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) {
        SetError(error, "key generation failed");
        return false;
    }
    KeyPtr key(made);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    // The null cipher writes the PEM without a passphrase, so ReadPrivateKey can load it without
    // asking for one.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                         nullptr) != 1) {
        SetError(error, "the key could not be written");
        return false;
    }
    char* data = nullptr;
    // `data` points into the BIO's own memory, so it must be copied while `bio` lives.
    const long length = BIO_get_mem_data(bio.get(), &data);
    std::optional<PublicKey> raw = RawPublicKey(key.get());
    if (length <= 0 || !raw) {
        SetError(error, "the key could not be written");
        return false;
    }
    // Both outputs are written only here, after the last check, so a failure leaves the caller's
    // values as they were.
    privateKeyPem->assign(data, static_cast<size_t>(length));
    *publicKey = *raw;
    return true;
}

std::optional<PublicKey> PublicKeyOf(std::string_view privateKeyPem) {
    KeyPtr key = ReadPrivateKey(privateKeyPem);
    if (!key) return std::nullopt;
    return RawPublicKey(key.get());
}

}  // namespace tandrel::updater
