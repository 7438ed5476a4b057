/*
 * Copies a file into a freshly made folder that only this user can enter, then checks the copy's
 * size and SHA-256. Descriptors are kept open along the way, so each step works on the very folder
 * or file that was checked and not on whatever a path names later. PrivateCopy remembers the
 * folder and the file as soon as each exists, so that Remove can clean up after a failure at any
 * later step. On success the copy stays until its PrivateCopy is removed or destroyed.
 */
#include "updater/helper/private_copy.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "updater/helper/file_digest.h"

namespace tandrel::updater {
namespace {

constexpr char kCopyName[] = "installer.deb";

// Closes a descriptor when it goes.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    // With two copies, both destructors would close the same number, which by then might belong to
    // another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

  private:
    int fd_;
};

InstallExit Refuse(std::string* error, InstallExit code, const std::string& why) {
    if (error) *error = why;
    return code;
}

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Owned by this user, and nobody else may add, remove or rename what is in it.
bool IsOursAndClosed(const struct stat& st) {
    // Mode 0755 passes; 0775 fails on the group's write bit.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A new folder in `parentFd` with a name nobody could guess; its name, or empty.
std::string MakeFreshFolder(int parentFd) {
    // Only a name that is already taken leads to another try; other errors end the search at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char bytes[8];
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
        char name[32];
        // "install." and 16 hex digits take 25 bytes with the closing NUL, so the name fits the
        // buffer.
        std::snprintf(name, sizeof name, "install.%02x%02x%02x%02x%02x%02x%02x%02x", bytes[0],
                      bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
        // mkdirat fails on anything that already exists, a link included, so a returned name is
        // always a new folder.
        if (mkdirat(parentFd, name, 0700) == 0) return name;
        if (errno != EEXIST) return {};
    }
    return {};
}

bool WriteAll(int fd, const unsigned char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        // Counting 0 as a failure keeps the loop from turning forever without progress.
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Copies at most `limit` + 1 bytes; `copied` tells how many came.
bool CopyBytes(int from, int to, std::int64_t limit, std::int64_t* copied) {
    *copied = 0;
    unsigned char buffer[1 << 16];
    // The one byte beyond the limit shows that the source is longer: with a limit of 10, up to 11
    // bytes are copied, and 11 can then be told from 10.
    while (*copied <= limit) {
        const size_t want = static_cast<size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(sizeof buffer), limit + 1 - *copied));
        const ssize_t n = read(from, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAll(to, buffer, static_cast<size_t>(n))) return false;
        *copied += n;
    }
    return true;
}

}  // namespace

PrivateCopy::~PrivateCopy() {
    Remove();
}

void PrivateCopy::Remove() {
    // The file goes first because rmdir removes only an empty folder. Clearing both names
    // afterwards makes a second call, such as the destructor's, do nothing.
    if (!path_.empty()) unlink(path_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
    path_.clear();
    folder_.clear();
}

InstallExit CopyAndCheck(const InstallRequest& request, const std::string& parent,
                         PrivateCopy* copy, std::string* error) {
    // A copy left from an earlier use of the same object is deleted first; its names would
    // otherwise be overwritten and its files left behind.
    copy->Remove();
    Fd parentFd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!parentFd.ok() || fstat(parentFd.get(), &st) != 0) {
        return Refuse(error, InstallExit::kNoPrivatePlace, Errno(parent));
    }
    // Anyone else able to write in the parent could rename the new folder and put another in its
    // place.
    if (!IsOursAndClosed(st)) {
        return Refuse(error, InstallExit::kNoPrivatePlace,
                      parent + ": not owned by this user alone");
    }

    // The caller's file: a regular file, never through a link, never blocking on a FIFO.
    Fd source(
        open(request.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!source.ok()) return Refuse(error, InstallExit::kUnreadable, Errno(request.file));
    // Looks at the opened descriptor and not at the path, so the file tested is the one that is
    // read.
    if (fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Refuse(error, InstallExit::kUnreadable, request.file + ": not a regular file");
    }
    // An early refusal that spares the copying. The source may still change after this, so the
    // size is measured again on the copy.
    if (st.st_size != request.size) {
        return Refuse(error, InstallExit::kSizeDiffers, request.file + ": size differs");
    }

    const std::string name = MakeFreshFolder(parentFd.get());
    if (name.empty()) return Refuse(error, InstallExit::kNoPrivatePlace, Errno(parent));
    // Recorded before the folder is opened, so that a failure from here on can remove it.
    copy->folder_ = parent + "/" + name;
    Fd folderFd(
        openat(parentFd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The umask may have taken bits away at creation, so the mode is set again and then has to be
    // exactly 0700, with no set-id or sticky bit.
    if (!folderFd.ok() || fchmod(folderFd.get(), 0700) != 0 || fstat(folderFd.get(), &st) != 0 ||
        !IsOursAndClosed(st) || (st.st_mode & 07777) != 0700) {
        copy->Remove();
        return Refuse(error, InstallExit::kNoPrivatePlace, copy->folder_ + ": not private");
    }
    // O_EXCL insists on a new file, and O_RDWR lets the same descriptor read the copy back for the
    // digest.
    Fd target(openat(folderFd.get(), kCopyName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600));
    if (!target.ok()) {
        copy->Remove();
        return Refuse(error, InstallExit::kNoPrivatePlace, Errno(copy->folder_));
    }
    copy->path_ = copy->folder_ + "/" + kCopyName;
    std::int64_t copied = 0;
    if (!CopyBytes(source.get(), target.get(), request.size, &copied)) {
        copy->Remove();
        return Refuse(error, InstallExit::kNoPrivatePlace, "copying " + request.file + " failed");
    }

    // The check reads the copy back: what it passes is what the package tool will read.
    std::string sha256;
    std::int64_t size = 0;
    // Copying left the offset at the end of the file; without the rewind the digest would cover no
    // bytes.
    if (lseek(target.get(), 0, SEEK_SET) != 0 ||
        !DigestFd(target.get(), &sha256, &size, request.size)) {
        copy->Remove();
        return Refuse(error, InstallExit::kNoPrivatePlace, Errno(copy->path_));
    }
    // If the source grew from 10 to 15 bytes after the first size check, the copy holds 11 and is
    // refused here.
    if (size != request.size) {
        copy->Remove();
        return Refuse(error, InstallExit::kSizeDiffers,
                      "the copy's size differs from the manifest");
    }
    if (sha256 != request.sha256) {
        copy->Remove();
        return Refuse(error, InstallExit::kSha256Differs,
                      "the copy's SHA-256 differs from the manifest");
    }
    // Nothing is installed yet; this says that the copy passed and that the caller's PrivateCopy
    // now holds it.
    return InstallExit::kInstalled;
}

}  // namespace tandrel::updater
