/*
 * Implements named locks as flock() on small files. TryAcquire() builds the path, opens the file
 * and locks it, and the open descriptor is the lock from then on. IsHeldByOther() takes the same
 * path but only tests the lock and closes the file again. A flock belongs to one open of the file,
 * so two objects in the same process exclude each other as well.
 */
#include "platform/runtime/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/runtime_dir.h"

namespace tandrel::platform {
namespace {

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string LockPath(const std::string& name, const std::string& dir, std::string* error) {
    if (!NamedLock::IsValidName(name)) {
        Fail(error, "not a valid lock name: " + name);
        return {};
    }
    // A folder given by the caller is used as it is; only RuntimeDir() creates and checks its own.
    const std::string folder = dir.empty() ? RuntimeDir(error) : dir;
    if (folder.empty()) return {};
    return folder + "/" + name + ".lock";
}

// Opens the lock file without following links; only a regular file of ours will do.
int OpenLockFile(const std::string& path, bool create, std::string* error) {
    // O_CLOEXEC keeps a program started by the holder from inheriting the descriptor and with it
    // the lock.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    int fd = -1;
    do {
        fd = open(path.c_str(), flags, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Fail(error, path + ": " + std::strerror(errno));
        return -1;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file examined is the very one that gets
    // locked.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        Fail(error, path + " is not a lock file of this user");
        return -1;
    }
    return fd;
}

bool TryFlock(int fd, int operation) {
    int rc = -1;
    do {
        rc = flock(fd, operation | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

}  // namespace

NamedLock::NamedLock(std::string name, std::string dir)
    : name_(std::move(name)), dir_(std::move(dir)) {}

NamedLock::~NamedLock() {
    Release();
}

bool NamedLock::IsValidName(std::string_view name) {
    // Without '/' and a leading '.', a name cannot leave the folder. 200 characters plus ".lock"
    // make 205, within the usual limit of 255.
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '{' ||
                        c == '}';
        if (!ok) return false;
    }
    return true;
}

bool NamedLock::TryAcquire(std::string* error) {
    if (fd_ >= 0) return true;
    const std::string path = LockPath(name_, dir_, error);
    if (path.empty()) return false;
    const int fd = OpenLockFile(path, true, error);
    if (fd < 0) return false;
    if (!TryFlock(fd, LOCK_EX)) {
        const int saved = errno;
        close(fd);
        // A lock held elsewhere leaves `error` untouched, which is how callers tell it from a
        // failure. errno was saved because close() may change it.
        if (saved != EWOULDBLOCK) Fail(error, path + ": " + std::strerror(saved));
        return false;
    }
    fd_ = fd;
    return true;
}

void NamedLock::Release() {
    if (fd_ < 0) return;
    close(fd_);  // drops the flock with the last descriptor of this open file
    fd_ = -1;
}

bool NamedLock::IsHeldByOther(const std::string& name, const std::string& dir) {
    const std::string path = LockPath(name, dir, nullptr);
    if (path.empty()) return false;
    const int fd = OpenLockFile(path, false, nullptr);
    if (fd < 0) return false;
    // A shared lock fails against a holder's exclusive one, while two callers testing at once do
    // not take each other for holders.
    const bool free = TryFlock(fd, LOCK_SH);
    close(fd);
    return !free;
}

}  // namespace tandrel::platform
