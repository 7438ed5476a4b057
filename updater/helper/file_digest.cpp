/*
 * Computes SHA-256 digests with OpenSSL's EVP functions and returns them as lower-case hex, either
 * for bytes in memory or for what a descriptor still has to read. The descriptor version works in
 * 64 KiB pieces, so a large installer is never held in memory whole.
 */
#include "updater/helper/file_digest.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace tandrel::updater {
namespace {

struct MdDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

std::string HexOf(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 15]);
    }
    return text;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string, which no real digest can equal.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    return HexOf(digest, length);
}

bool DigestFd(int fd, std::string* sha256, std::int64_t* size, std::int64_t limit) {
    std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return false;
    std::int64_t total = 0;
    unsigned char buffer[1 << 16];
    for (;;) {
        size_t want = sizeof buffer;
        // With a limit of 100000 the reads ask for at most 65536 and then 34465 bytes; once 100001
        // have come, the next request is 0 and the loop ends.
        if (limit >= 0) want = static_cast<size_t>(std::min<std::int64_t>(want, limit + 1 - total));
        if (want == 0) break;
        const ssize_t n = read(fd, buffer, want);
        // A signal interrupted the read before any byte came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(n)) != 1) return false;
        total += n;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return false;
    *sha256 = HexOf(digest, length);
    *size = total;
    return true;
}

}  // namespace tandrel::updater
