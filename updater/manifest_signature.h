#pragma once
// Ed25519 signatures over the manifest's bytes. The signature travels next to the manifest as
// a file of one line: the 64 signature bytes in base64. Public keys are written as the 32 raw key
// bytes in base64; private keys as PKCS#8 PEM (what `openssl genpkey -algorithm ed25519` makes).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::updater {

using PublicKey = std::array<std::uint8_t, 32>;

// The key of a base64 text (surrounding white space ignored); empty when it is not 32 bytes.
std::optional<PublicKey> DecodePublicKey(std::string_view base64);
std::string EncodePublicKey(const PublicKey& key);

// True when `signatureFile` holds a signature of exactly `manifest` by one of `trusted`.
bool VerifyManifestSignature(std::string_view manifest, std::string_view signatureFile,
                             const std::vector<PublicKey>& trusted);

// The signature file's text (base64 and a newline) for `manifest`; empty with `error` set when
// the key cannot be read or is not an Ed25519 key.
std::string SignManifest(std::string_view manifest, std::string_view privateKeyPem,
                         std::string* error = nullptr);

// A new key pair; false with `error` set when OpenSSL fails.
bool GenerateSigningKey(std::string* privateKeyPem, PublicKey* publicKey,
                        std::string* error = nullptr);

// The public half of a private key; empty when the key cannot be read.
std::optional<PublicKey> PublicKeyOf(std::string_view privateKeyPem);

}  // namespace tandrel::updater
