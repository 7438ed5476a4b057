/*
 * Turns a password into a text of the same length and back, with one RC4 pass keyed by the MD5
 * digest of a passphrase. Both operations check initialised(), lay their input out as bytes with
 * PutUnits, let Impl::Apply work on them in place and rebuild units with UnitAt. Impl fetches the
 * algorithms once, in its constructor, into a library context of its own. The working bytes sit in
 * SecretBytes, which wipes them on early returns too.
 */
#include "core/crypto/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tandrel {
namespace {

constexpr std::size_t kKeyBytes = 16;  // the whole MD5 digest: a 128-bit RC4 key, no salt

// Holds clear bytes (a password, a key) and wipes them when it goes.
class SecretBytes {
  public:
    explicit SecretBytes(std::size_t size) : bytes_(size) {}
    // OPENSSL_cleanse is used because a plain memset just before the memory is freed may be
    // optimised away. The vector never grows, so no earlier allocation keeps a copy.
    ~SecretBytes() {
        if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
    }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    std::uint8_t* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Low byte first on any host: 0x0141 becomes 41 01. The caller must have sized `out` to at least
// two bytes per unit.
void PutUnits(std::u16string_view text, SecretBytes& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

// The inverse of PutUnits: bytes 41 01 give 0x0141. `i` counts units, not bytes.
char16_t UnitAt(SecretBytes& bytes, std::size_t i) {
    return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

}  // namespace

const char* CryptoStatusText(CryptoStatus status) {
    switch (status) {
        case CryptoStatus::kOk:
            return "success";
        case CryptoStatus::kUnavailable:
            return "MD5 or RC4 is not available (OpenSSL legacy provider)";
        case CryptoStatus::kTooLong:
            return "the password is longer than 259 characters";
        case CryptoStatus::kInvalidPassword:
            return "the password contains a zero character";
        case CryptoStatus::kFailed:
            return "the password could not be encrypted or decrypted";
    }
    return "unknown status";
}

struct CCrypto::Impl {
    OSSL_LIB_CTX* libctx = nullptr;
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* base = nullptr;
    EVP_MD* md5 = nullptr;
    EVP_CIPHER* rc4 = nullptr;

    Impl() {
        libctx = OSSL_LIB_CTX_new();
        if (libctx == nullptr) return;
        // RC4 and MD5 live in "legacy"; "default" must be loaded by name as well, since loading
        // any provider explicitly stops the default one from being loaded on its own.
        legacy = OSSL_PROVIDER_load(libctx, "legacy");
        base = OSSL_PROVIDER_load(libctx, "default");
        if (legacy != nullptr && base != nullptr) {
            md5 = EVP_MD_fetch(libctx, "MD5", nullptr);
            rc4 = EVP_CIPHER_fetch(libctx, "RC4", nullptr);
        }
        // A failed load or fetch leaves entries in this thread's OpenSSL error queue; they are
        // dropped so that later callers do not take them for their own.
        if (!ready()) ERR_clear_error();
    }
    // Goes backwards, because the algorithms come from the providers and the providers belong to
    // the context. Members still null after a failed construction are harmless to the free
    // functions; the unloads are guarded.
    ~Impl() {
        EVP_CIPHER_free(rc4);
        EVP_MD_free(md5);
        if (base) OSSL_PROVIDER_unload(base);
        if (legacy) OSSL_PROVIDER_unload(legacy);
        OSSL_LIB_CTX_free(libctx);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool ready() const { return md5 != nullptr && rc4 != nullptr; }

    // RC4 from the start of the key stream, in place; encrypting and decrypting are the same.
    bool Apply(std::u16string_view passphrase, SecretBytes& data) const {
        SecretBytes phrase(passphrase.size() * 2);
        PutUnits(passphrase, phrase);
        std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
        unsigned int digestSize = 0;
        bool ok = EVP_Digest(phrase.data(), phrase.size(), digest.data(), &digestSize, md5,
                             nullptr) == 1 &&
                  digestSize == kKeyBytes;
        EVP_CIPHER_CTX* cipher = ok ? EVP_CIPHER_CTX_new() : nullptr;
        // The order matters: the cipher is chosen, then its key length is set, and only then is
        // the key passed in, so that exactly kKeyBytes of the larger digest array are read. A
        // failed digest leaves `cipher` null, which ends the chain at once.
        ok = cipher != nullptr &&
             EVP_CipherInit_ex2(cipher, rc4, nullptr, nullptr, 1, nullptr) == 1 &&
             EVP_CIPHER_CTX_set_key_length(cipher, kKeyBytes) == 1 &&
             EVP_CipherInit_ex2(cipher, nullptr, digest.data(), nullptr, 1, nullptr) == 1;
        int produced = 0;
        int finalBytes = 0;
        // An empty text skips the update and can still succeed. The cast to int fits, because both
        // callers cap the text at 259 units, which is 518 bytes.
        if (ok && data.size() > 0) {
            ok = EVP_CipherUpdate(cipher, data.data(), &produced, data.data(),
                                  static_cast<int>(data.size())) == 1 &&
                 static_cast<std::size_t>(produced) == data.size();
        }
        std::uint8_t tail[EVP_MAX_BLOCK_LENGTH];
        // A stream cipher holds nothing back for the end, so a final byte counts as a failure.
        ok = ok && EVP_CipherFinal_ex(cipher, tail, &finalBytes) == 1 && finalBytes == 0;
        EVP_CIPHER_CTX_free(cipher);
        OPENSSL_cleanse(digest.data(), digest.size());
        if (!ok) ERR_clear_error();
        return ok;
    }
};

CCrypto::CCrypto() : impl_(std::make_unique<Impl>()) {}

CCrypto::~CCrypto() = default;

bool CCrypto::initialised() const {
    return impl_->ready();
}

CryptoStatus CCrypto::ProtectPassword(std::u16string_view password, std::u16string_view passphrase,
                                      std::u16string& storedText) const {
    if (!initialised()) return CryptoStatus::kUnavailable;
    if (password.size() > kMaxPasswordUnits) return CryptoStatus::kTooLong;
    if (password.find(u'\0') != std::u16string_view::npos) return CryptoStatus::kInvalidPassword;
    SecretBytes data(password.size() * 2);
    PutUnits(password, data);
    if (!impl_->Apply(passphrase, data)) return CryptoStatus::kFailed;
    // RC4 keeps the length, so n units in give n units out, zero units included.
    std::u16string out(password.size(), u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = UnitAt(data, i);
    storedText = std::move(out);
    return CryptoStatus::kOk;
}

CryptoStatus CCrypto::UnprotectPassword(std::u16string_view storedText,
                                        std::u16string_view passphrase,
                                        std::u16string& password) const {
    if (!initialised()) return CryptoStatus::kUnavailable;
    password.clear();
    if (storedText.size() > kMaxPasswordUnits) return CryptoStatus::kTooLong;
    SecretBytes data(storedText.size() * 2);
    PutUnits(storedText, data);
    if (!impl_->Apply(passphrase, data)) return CryptoStatus::kFailed;
    std::size_t length = 0;
    // The size check is needed because the decrypted text may hold no zero unit. Units 61 62 00 63
    // give a length of 2.
    while (length < storedText.size() && UnitAt(data, length) != u'\0')
        ++length;
    password.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        password[i] = UnitAt(data, i);
    return CryptoStatus::kOk;
}

}  // namespace tandrel
