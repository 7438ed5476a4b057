#pragma once
// Protection of saved NAS passwords: RC4 keyed with the MD5 digest of a passphrase, byte for
// byte as the Windows build stored them, so its "PW" values read back.
//
// A stored text is the cipher text's bytes taken as UTF-16LE code units: n password units give
// n stored units. The cipher text may hold any unit, zero and lone surrogates included, so it
// must be kept as std::u16string from end to end (never through UTF-8 or a C string).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tandrel {

// Passwords and stored texts lived in buffers of 260 units with a terminator.
inline constexpr std::size_t kMaxPasswordUnits = 259;

inline constexpr std::u16string_view kDefaultCredentialPassphrase = u"Kestrin";

struct CredentialSettings {
    // Every "PW" value is written and read with this passphrase; changing it makes the values
    // saved before unreadable (they decrypt to a different, wrong password).
    std::u16string credentialPassphrase{kDefaultCredentialPassphrase};
};

enum class CryptoStatus {
    kOk,
    kUnavailable,      // MD5 or RC4 could not be prepared (OpenSSL's "legacy" provider missing)
    kTooLong,          // more than kMaxPasswordUnits units: refused, never cut short
    kInvalidPassword,  // a password holding U+0000 could never be read back whole
    kFailed,           // the cipher failed
};

const char* CryptoStatusText(CryptoStatus status);

// One object per use, or one kept around: it holds its own OpenSSL library context with the
// "default" and "legacy" providers, so nothing in the process's global OpenSSL state changes.
// Safe to use from several threads at once.
class CCrypto {
  public:
    CCrypto();
    ~CCrypto();
    CCrypto(const CCrypto&) = delete;
    CCrypto& operator=(const CCrypto&) = delete;

    // True when MD5 and RC4 were prepared; both operations refuse to work otherwise.
    bool initialised() const;

    // The stored text of `password`. On failure `storedText` is left untouched.
    CryptoStatus ProtectPassword(std::u16string_view password, std::u16string_view passphrase,
                                 std::u16string& storedText) const;

    // The password of `storedText`: all its units decrypted, up to the first zero unit. There is
    // no way to tell a wrong passphrase: it gives a different password and kOk. On failure
    // `password` is empty, except when the provider is unavailable (then it is untouched).
    CryptoStatus UnprotectPassword(std::u16string_view storedText, std::u16string_view passphrase,
                                   std::u16string& password) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tandrel
