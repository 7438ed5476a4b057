// The certificate helpers on their own; that libcurl accepts their results is https_test's part.

#include "sim/certificates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/sim/temp_dir.h"

namespace tandrel::sim {
namespace {

// Makes real keys and certificates and checks the texts derived from them: pins, fingerprints and
// PEM files. Certificates come from the self-signed maker or from a test authority that then
// issues a server certificate. Pins serve as the means of telling keys apart, since they depend on
// the public key. The remaining tests cover unreadable input and a round trip through files.
TEST(CertificatesTest, PinsAreLibcurlsSha256FormAndDifferPerKey) {
    CertifiedKey first;
    CertifiedKey second;
    std::string error;
    ASSERT_TRUE(MakeSelfSignedCertificate(CertificateOptions{}, &first, &error)) << error;
    ASSERT_TRUE(MakeSelfSignedCertificate(CertificateOptions{}, &second, &error)) << error;
    const std::string pin = PublicKeyPin(first.certificatePem);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    ASSERT_EQ(pin.rfind("sha256//", 0), 0u) << pin;
    EXPECT_EQ(pin.size(), 8u + 44u);  // base64 of 32 bytes
    // 32 bytes are ten groups of three and two left over. The leftover pair takes three characters
    // and one = of padding.
    EXPECT_EQ(pin.back(), '=');
    EXPECT_EQ(PublicKeyPin(first.certificatePem), pin);
    EXPECT_NE(PublicKeyPin(second.certificatePem), pin);
}

TEST(CertificatesTest, IssuedCertificatesShareNoKeyWithTheirAuthority) {
    CertifiedKey ca;
    CertifiedKey server;
    std::string error;
    ASSERT_TRUE(MakeTestCa("authority", &ca, &error)) << error;
    ASSERT_TRUE(IssueServerCertificate(ca, CertificateOptions{}, &server, &error)) << error;
    EXPECT_NE(PublicKeyPin(server.certificatePem), PublicKeyPin(ca.certificatePem));
    EXPECT_NE(server.privateKeyPem, ca.privateKeyPem);
}

TEST(CertificatesTest, FingerprintsAreColonSeparatedUpperCaseHex) {
    CertifiedKey key;
    std::string error;
    ASSERT_TRUE(MakeSelfSignedCertificate(CertificateOptions{}, &key, &error)) << error;
    const std::string fingerprint = CertificateFingerprint(key.certificatePem);
    // Two digits for each of the 32 SHA-256 bytes and a colon between neighbours: 64 + 31 = 95.
    ASSERT_EQ(fingerprint.size(), 32u * 3 - 1);
    for (size_t i = 0; i < fingerprint.size(); ++i) {
        // Each byte takes three places, so the colons sit at 2, 5 and so on up to 92, and the text
        // ends on a digit.
        if (i % 3 == 2) {
            EXPECT_EQ(fingerprint[i], ':') << fingerprint;
        } else {
            EXPECT_TRUE(std::isdigit(fingerprint[i]) ||
                        (fingerprint[i] >= 'A' && fingerprint[i] <= 'F'))
                << fingerprint;
        }
    }
}

TEST(CertificatesTest, UnreadableInputGivesEmptyResultsOrFailure) {
    // The last text has proper PEM markers around a body that is no certificate, so finding the
    // markers is not enough.
    for (const std::string text :
         {"", "not a certificate",
          "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"}) {
        EXPECT_EQ(PublicKeyPin(text), "") << text;
        EXPECT_EQ(CertificateFingerprint(text), "") << text;
    }
    CertifiedKey out;
    std::string error;
    EXPECT_FALSE(IssueServerCertificate({"junk", "junk"}, CertificateOptions{}, &out, &error));
    EXPECT_FALSE(error.empty());
}

TEST(CertificatesTest, FilesRoundTripAndTheKeyIsPrivate) {
    testing::TempDir dir;
    CertifiedKey key;
    std::string error;
    ASSERT_TRUE(MakeSelfSignedCertificate(CertificateOptions{}, &key, &error)) << error;
    const std::string certFile = dir.File("c.pem");
    const std::string keyFile = dir.File("k.pem");
    ASSERT_TRUE(WritePemFiles(key, certFile, keyFile, &error)) << error;

    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask strips the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CertifiedKey back;
    ASSERT_TRUE(ReadPemFiles(certFile, keyFile, &back, &error)) << error;
    EXPECT_EQ(back.certificatePem, key.certificatePem);
    EXPECT_EQ(back.privateKeyPem, key.privateKeyPem);

    // The key file does exist, so the missing certificate alone must make the read fail.
    EXPECT_FALSE(ReadPemFiles(dir.File("missing"), keyFile, &back, &error));
    // Parent folders are not created on the way; a path through a missing one is an error.
    EXPECT_FALSE(WriteTextFile(dir.File("no/such/folder"), "x", &error));
}

}  // namespace
}  // namespace tandrel::sim
