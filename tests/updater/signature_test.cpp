#include <gtest/gtest.h>

#include <string>

#include "updater/manifest_signature.h"

namespace tandrel::updater {
namespace {

struct KeyPair {
    std::string pem;
    PublicKey key{};
};

KeyPair MakeKey() {
    KeyPair pair;
    std::string error;
    EXPECT_TRUE(GenerateSigningKey(&pair.pem, &pair.key, &error)) << error;
    return pair;
}

TEST(ManifestSignature, VerifiesOnlyTheSignedBytesByATrustedKey) {
    const KeyPair signer = MakeKey();
    const KeyPair other = MakeKey();
    const std::string manifest = "{\"Tandrel\":{\"version\":\"2\"}}\n";
    const std::string signature = SignManifest(manifest, signer.pem);
    ASSERT_FALSE(signature.empty());

    EXPECT_TRUE(VerifyManifestSignature(manifest, signature, {signer.key}));
    EXPECT_TRUE(VerifyManifestSignature(manifest, signature, {other.key, signer.key}));
    EXPECT_FALSE(VerifyManifestSignature(manifest, signature, {other.key}));
    EXPECT_FALSE(VerifyManifestSignature(manifest, signature, {}));
    EXPECT_FALSE(
        VerifyManifestSignature("{\"Tandrel\":{\"version\":\"3\"}}\n", signature, {signer.key}));
    EXPECT_FALSE(VerifyManifestSignature(manifest + " ", signature, {signer.key}));

    std::string flipped = signature;
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerifyManifestSignature(manifest, flipped, {signer.key}));
    for (const char* garbage : {"", "\n", "not base64!", "AAAA", "<html>404</html>"}) {
        EXPECT_FALSE(VerifyManifestSignature(manifest, garbage, {signer.key})) << garbage;
    }
}

TEST(ManifestSignature, KeysRoundTripAndOnlyEd25519Signs) {
    const KeyPair signer = MakeKey();
    EXPECT_EQ(PublicKeyOf(signer.pem), signer.key);
    const std::string text = EncodePublicKey(signer.key);
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(DecodePublicKey("  " + text + "\n"), signer.key);
    EXPECT_FALSE(DecodePublicKey(text.substr(0, 40)));
    EXPECT_FALSE(DecodePublicKey(text + "AAAA"));
    EXPECT_FALSE(DecodePublicKey(""));

    std::string error;
    EXPECT_TRUE(SignManifest("x", "-----BEGIN PRIVATE KEY-----\nnope\n", &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PublicKeyOf("garbage"));
}

}  // namespace
}  // namespace tandrel::updater
