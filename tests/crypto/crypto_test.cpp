// Stored passwords: the known answers of the Windows key derivation (MD5 of the passphrase's
// UTF-16LE bytes, all 16 bytes as the RC4 key), and the limits of the stored form.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "core/crypto/crypto.h"

namespace tandrel {
namespace {

// The cipher-text bytes taken two at a time as little-endian code units.
std::u16string UnitsFromHex(std::string_view hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::u16string units;
    for (size_t i = 0; i + 3 < hex.size(); i += 4) {
        int lo = nibble(hex[i]) * 16 + nibble(hex[i + 1]);
        int hi = nibble(hex[i + 2]) * 16 + nibble(hex[i + 3]);
        units.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    return units;
}

struct KnownAnswer {
    std::u16string passphrase;
    std::u16string password;
    std::string cipherHex;
};

const KnownAnswer kKnownAnswers[] = {
    {u"Kestrin", u"secret", "8b5b373660a2456058034a1a"},
    {u"Kestrin", u"", ""},
    {u"Kestrin", u"p\u00e4ssw\u00f6rd", "885bb63670a244604a03c81a0c33714a"},
    {u"Kestrin", u"correcthorsebattery",
     "9b5b3d3671a2456058035d1a0a337d4a0b7d600f783fbbf8a117adebbc42ef6c26df8cc574a3"},
    {u"other", u"secret", "e41260991cdb94844833e0da"},
};

TEST(CredentialProtection, KnownAnswersProtectAndReadBack) {
    CCrypto crypto;
    ASSERT_TRUE(crypto.initialised()) << "OpenSSL's legacy provider is needed for RC4";
    for (const KnownAnswer& k : kKnownAnswers) {
        SCOPED_TRACE(k.cipherHex);
        const std::u16string stored = UnitsFromHex(k.cipherHex);
        ASSERT_EQ(stored.size(), k.password.size());  // n characters give n stored units

        std::u16string protectedText = u"untouched";
        ASSERT_EQ(crypto.ProtectPassword(k.password, k.passphrase, protectedText),
                  CryptoStatus::kOk);
        EXPECT_EQ(protectedText, stored);

        std::u16string password = u"stale";
        ASSERT_EQ(crypto.UnprotectPassword(stored, k.passphrase, password), CryptoStatus::kOk);
        EXPECT_EQ(password, k.password);
    }
}

TEST(CredentialProtection, WindowsStoredTextsReadBackUnitForUnit) {
    CCrypto crypto;
    // "secret" under "Kestrin", as the registry holds it.
    const std::u16string secret{0x5B8B, 0x3637, 0xA260, 0x6045, 0x0358, 0x1A4A};
    std::u16string password;
    ASSERT_EQ(crypto.UnprotectPassword(secret, u"Kestrin", password), CryptoStatus::kOk);
    EXPECT_EQ(password, u"secret");

    // The 19-character one: its 17th unit is a lone surrogate that any trip through UTF-8
    // would destroy.
    const std::u16string stored = UnitsFromHex(kKnownAnswers[3].cipherHex);
    ASSERT_EQ(stored[16], char16_t{0xDF26});
    ASSERT_EQ(crypto.UnprotectPassword(stored, u"Kestrin", password), CryptoStatus::kOk);
    EXPECT_EQ(password, u"correcthorsebattery");
    std::u16string damaged = stored;
    damaged[16] = 0xFFFD;  // what a UTF-8 round trip leaves
    ASSERT_EQ(crypto.UnprotectPassword(damaged, u"Kestrin", password), CryptoStatus::kOk);
    EXPECT_NE(password, u"correcthorsebattery");
}

TEST(CredentialProtection, OtherPassphraseGivesADifferentWrongPassword) {
    CCrypto crypto;
    std::u16string stored;
    ASSERT_EQ(crypto.ProtectPassword(u"secret", u"Kestrin", stored), CryptoStatus::kOk);
    std::u16string again;
    ASSERT_EQ(crypto.ProtectPassword(u"secret", u"Kestrin", again), CryptoStatus::kOk);
    EXPECT_EQ(again, stored);  // no salt, no initialisation vector

    std::u16string password;
    ASSERT_EQ(crypto.UnprotectPassword(stored, u"other", password), CryptoStatus::kOk);
    EXPECT_NE(password, u"secret");
    EXPECT_FALSE(password.empty());
    ASSERT_EQ(crypto.UnprotectPassword(stored, CredentialSettings{}.credentialPassphrase, password),
              CryptoStatus::kOk);
    EXPECT_EQ(password, u"secret");
}

TEST(CredentialProtection, LengthLimitIs259UnitsBothWaysWithoutCutting) {
    CCrypto crypto;
    struct Case {
        size_t units;
        CryptoStatus expected;
    };
    for (const Case& c : {Case{259, CryptoStatus::kOk}, Case{260, CryptoStatus::kTooLong},
                          Case{1000, CryptoStatus::kTooLong}}) {
        SCOPED_TRACE(c.units);
        const std::u16string password(c.units, u'p');
        std::u16string stored = u"untouched";
        EXPECT_EQ(crypto.ProtectPassword(password, u"Kestrin", stored), c.expected);
        if (c.expected != CryptoStatus::kOk) {
            EXPECT_EQ(stored, u"untouched");
            stored.assign(c.units, u'x');
        }
        std::u16string back = u"stale";
        EXPECT_EQ(crypto.UnprotectPassword(stored, u"Kestrin", back), c.expected);
        EXPECT_EQ(back, c.expected == CryptoStatus::kOk ? password : u"");
    }
}

TEST(CredentialProtection, ZeroUnitsInPasswordOrCipherText) {
    CCrypto crypto;
    // A password with U+0000 in it could only ever read back cut short.
    std::u16string stored = u"untouched";
    EXPECT_EQ(crypto.ProtectPassword(std::u16string(u"ab\0cd", 5), u"Kestrin", stored),
              CryptoStatus::kInvalidPassword);
    EXPECT_EQ(stored, u"untouched");

    // A password whose cipher text holds a zero unit: its second unit equals the key stream's.
    std::u16string probe;
    ASSERT_EQ(crypto.ProtectPassword(u"AAAA", u"Kestrin", probe), CryptoStatus::kOk);
    std::u16string password = u"xAyz";
    password[1] = static_cast<char16_t>(probe[1] ^ u'A');
    ASSERT_NE(password[1], u'\0');
    ASSERT_EQ(crypto.ProtectPassword(password, u"Kestrin", stored), CryptoStatus::kOk);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1], u'\0');
    std::u16string back;
    ASSERT_EQ(crypto.UnprotectPassword(stored, u"Kestrin", back), CryptoStatus::kOk);
    EXPECT_EQ(back, password);  // kept whole: the stored text is counted, not terminated
}

TEST(CredentialProtection, WithoutTheLegacyProviderNothingIsTouched) {
    // Point OpenSSL at an empty module folder for this one object.
    const char* saved = std::getenv("OPENSSL_MODULES");
    const std::string savedValue = saved ? saved : "";
    setenv("OPENSSL_MODULES", "/nonexistent/ossl-modules", 1);
    CCrypto crypto;
    if (saved) {
        setenv("OPENSSL_MODULES", savedValue.c_str(), 1);
    } else {
        unsetenv("OPENSSL_MODULES");
    }
    ASSERT_FALSE(crypto.initialised());
    std::u16string stored = u"untouched";
    EXPECT_EQ(crypto.ProtectPassword(u"secret", u"Kestrin", stored), CryptoStatus::kUnavailable);
    EXPECT_EQ(stored, u"untouched");
    std::u16string password = u"untouched";
    EXPECT_EQ(
        crypto.UnprotectPassword(UnitsFromHex(kKnownAnswers[0].cipherHex), u"Kestrin", password),
        CryptoStatus::kUnavailable);
    EXPECT_EQ(password, u"untouched");
    EXPECT_TRUE(CCrypto().initialised());
}

}  // namespace
}  // namespace tandrel
