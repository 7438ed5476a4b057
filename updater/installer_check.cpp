/*
 * Measures a downloaded installer's size and SHA-256 and compares them with its manifest entry.
 * Each mismatch or read failure goes through one refusal path that deletes the file, so a rejected
 * installer isn't left for a later step to pick up.
 */
#include "updater/installer_check.h"

#include <fcntl.h>
#include <unistd.h>

#include "updater/helper/install_request.h"
#include "updater/update_manifest.h"

namespace tandrel::updater {
namespace {

bool Refuse(const std::string& path, std::string* error, InstallExit why) {
    unlink(path.c_str());
    if (error) *error = InstallExitText(static_cast<int>(why));
    return false;
}

}  // namespace

bool DigestFile(const std::string& path, std::string* sha256, std::int64_t* size) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = DigestFd(fd, sha256, size);
    close(fd);
    return ok;
}

bool VerifyInstaller(const std::string& path, const ManifestEntry& entry, std::string* error) {
    std::string sha256;
    std::int64_t size = 0;
    // An unreadable file ends here, before the zero size and empty digest could be compared.
    if (!DigestFile(path, &sha256, &size)) return Refuse(path, error, InstallExit::kUnreadable);
    if (size != entry.size) return Refuse(path, error, InstallExit::kSizeDiffers);
    if (sha256 != entry.sha256) return Refuse(path, error, InstallExit::kSha256Differs);
    return true;
}

}  // namespace tandrel::updater
