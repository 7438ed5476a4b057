// skyren-sign: what a maintainer needs to publish an update (docs/publishing-updates.md).
//   skyren-sign keygen PRIVATE.pem
//       makes a signing key (mode 0600) and prints its public key, base64
//   skyren-sign manifest --product NAME --version X.Y.Z.W --link URL --installer FILE
//                        [--note TEXT]... OUT.json
//       writes a one-line manifest whose member carries the installer's size and SHA-256
//   skyren-sign sign --key PRIVATE.pem MANIFEST.json
//       writes MANIFEST.json.sig, the detached signature
//   skyren-sign verify --public BASE64 MANIFEST.json
//       checks MANIFEST.json.sig against a public key (exit 0 when it verifies)

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "updater/file_bytes.h"
#include "updater/installer_check.h"
#include "updater/manifest_signature.h"
#include "updater/update_manifest.h"

namespace {

using namespace tandrel::updater;

// Returns 1 so that a command can report and end in one statement with return Fail(...). Usage()
// returns 2, which lets a script tell a failed operation from a wrong call.
int Fail(const std::string& why) {
    std::fprintf(stderr, "skyren-sign: %s\n", why.c_str());
    return 1;
}

int Usage() {
    std::fputs(
        "usage: skyren-sign keygen PRIVATE.pem\n"
        "       skyren-sign manifest --product NAME --version X.Y.Z.W --link URL "
        "--installer FILE [--note TEXT]... OUT.json\n"
        "       skyren-sign sign --key PRIVATE.pem MANIFEST.json\n"
        "       skyren-sign verify --public BASE64 MANIFEST.json\n",
        stderr);
    return 2;
}

// "--name value" pairs and one plain argument at the end.
struct Options {
    // Keeps the pairs in command-line order and keeps repeated names, which Manifest relies on to
    // collect several --note texts. The names are stored with their leading dashes.
    std::vector<std::pair<std::string, std::string>> named;
    std::string target;
    // The first pair with the name wins. A missing option and one given an empty value both come
    // back as an empty string, so callers test for empty.
    std::string Get(const std::string& name) const {
        for (const auto& [key, value] : named) {
            if (key == name) return value;
        }
        return {};
    }
};

std::optional<Options> Parse(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].starts_with("--")) {
            if (i + 1 >= args.size()) return std::nullopt;
            // The following argument is taken as the value whatever it looks like, even when it
            // starts with dashes.
            options.named.emplace_back(args[i], args[i + 1]);
            ++i;
        } else if (options.target.empty()) {
            options.target = args[i];
        } else {
            return std::nullopt;
        }
    }
    if (options.target.empty()) return std::nullopt;
    return options;
}

int Keygen(const Options& options) {
    std::string pem, error;
    PublicKey key{};
    if (!GenerateSigningKey(&pem, &key, &error)) return Fail(error);
    // Mode 0600 keeps the private key readable by its owner only. Unlike Manifest and Sign,
    // nothing is unlinked beforehand. The public key is printed only after the private one has
    // been written, so no public key is handed out without its counterpart on disk.
    if (!WriteNewFile(options.target, pem, 0600)) return Fail("cannot create " + options.target);
    std::printf("%s\n", EncodePublicKey(key).c_str());
    return 0;
}

// Reads the whole installer into memory so that size and hash come from the same bytes, composes
// the manifest, and writes it only after it has been read back successfully.
int Manifest(const Options& options) {
    ManifestEntry entry;
    entry.version = options.Get("--version");
    entry.link = options.Get("--link");
    const std::string product = options.Get("--product");
    std::string installer;
    if (product.empty() || entry.version.empty() || entry.link.empty()) return Usage();
    if (!ReadFileBytes(options.Get("--installer"), &installer) || installer.empty()) {
        return Fail("cannot read the installer");
    }
    entry.size = static_cast<std::int64_t>(installer.size());
    entry.sha256 = Sha256Hex(installer);
    for (const auto& [key, value] : options.named) {
        if (key == "--note") entry.releaseNotes.push_back(value);
    }
    const std::string manifest = ComposeManifest({{product, entry}});
    std::string why;
    // Looks the product up in the text just composed, with the updater's own lookup. A refused
    // manifest ends here, before the old output file is removed.
    if (!FindManifestEntry(manifest, product, &why)) return Fail("manifest refused: " + why);
    unlink(options.target.c_str());
    if (!WriteNewFile(options.target, manifest, 0644))
        return Fail("cannot create " + options.target);
    return 0;
}

// Signs the exact bytes of the manifest file. Editing the manifest afterwards, even its white
// space, means signing it again.
int Sign(const Options& options) {
    std::string pem, manifest, error;
    if (!ReadFileBytes(options.Get("--key"), &pem)) return Fail("cannot read the key");
    if (!ReadFileBytes(options.target, &manifest)) return Fail("cannot read " + options.target);
    const std::string signature = SignManifest(manifest, pem, &error);
    if (signature.empty()) return Fail(error);
    const std::string out = options.target + ".sig";
    // Removes an earlier signature only once the new one exists, so a wrong key or unreadable
    // manifest leaves the old file in place.
    unlink(out.c_str());
    if (!WriteNewFile(out, signature, 0644)) return Fail("cannot create " + out);
    return 0;
}

// The signature's path is derived from the manifest's, matching the name that Sign writes. Only
// the key given on the command line is accepted.
int Verify(const Options& options) {
    std::optional<PublicKey> key = DecodePublicKey(options.Get("--public"));
    if (!key) return Fail("--public is not a base64 Ed25519 key");
    std::string manifest, signature;
    if (!ReadFileBytes(options.target, &manifest) ||
        !ReadFileBytes(options.target + ".sig", &signature)) {
        return Fail("cannot read the manifest or its signature");
    }
    if (!VerifyManifestSignature(manifest, signature, {*key})) return Fail("does not verify");
    std::printf("verified\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    // The two pointers form an iterator range over the arguments after the command name, each
    // copied into a string.
    std::optional<Options> options = Parse({argv + 2, argv + argc});
    if (!options) return Usage();
    if (command == "keygen") return Keygen(*options);
    if (command == "manifest") return Manifest(*options);
    if (command == "sign") return Sign(*options);
    if (command == "verify") return Verify(*options);
    return Usage();
}
