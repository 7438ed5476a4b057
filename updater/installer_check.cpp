/*
 * Computes SHA-256 digests of bytes in memory or of a file, and accepts an installer only if its
 * size and digest match its manifest entry. VerifyInstaller reads the file through DigestFile, and
 * a read failure or a mismatch goes through Refuse, which deletes the file.
 */
#include "updater/installer_check.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "updater/update_manifest.h"

namespace tandrel::updater {
namespace {

struct FileCloser {
    // unique_ptr skips its deleter for a null pointer, so fclose is not called when fopen has
    // failed.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
struct MdDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// The high four bits come first: byte 0xAF gives "af". Letters are lowercase and VerifyInstaller
// compares text, so the manifest's digest must be lowercase too.
std::string HexOf(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 15]);
    }
    return text;
}

// Returns false so that a caller can delete, report and fail in one statement; error may be null.
bool Refuse(const std::string& path, std::string* error, const char* why) {
    unlink(path.c_str());
    if (error) *error = why;
    return false;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    return HexOf(digest, length);
}

bool DigestFile(const std::string& path, std::string* sha256, std::int64_t* size) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
    if (!file || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return false;
    std::int64_t total = 0;
    unsigned char buffer[1 << 16];
    // A file of 150000 bytes typically arrives as 65536, 65536 and 18928. A count of 0 means end
    // of file or a read error, which is why ferror is asked after the loop.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) {
        if (EVP_DigestUpdate(ctx.get(), buffer, n) != 1) return false;
        total += static_cast<std::int64_t>(n);
    }
    if (std::ferror(file.get())) return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return false;
    *sha256 = HexOf(digest, length);
    *size = total;
    return true;
}

bool VerifyInstaller(const std::string& path, const ManifestEntry& entry, std::string* error) {
    std::string sha256;
    std::int64_t size = 0;
    if (!DigestFile(path, &sha256, &size)) return Refuse(path, error, "installer unreadable");
    if (size != entry.size) return Refuse(path, error, "installer size differs from the manifest");
    if (sha256 != entry.sha256) {
        return Refuse(path, error, "installer SHA-256 differs from the manifest");
    }
    return true;
}

}  // namespace tandrel::updater
