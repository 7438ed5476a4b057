/*
 * Prepares the place where the settings database lives and moves a bad database out of the way.
 * PrepareStorePath() makes the folders before an open, NarrowStoreFiles() tightens the files that
 * exist, and MoveAside() frees the name for a new store. All of it works on paths and never opens
 * a descriptor of the database.
 */
#include "platform/registry/store_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tandrel::platform {
namespace {

constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

std::string ErrnoText(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

// mkdir -p with 0700 for every folder it creates; existing folders are left as they are.
bool MakeFolders(const std::string& folder, std::string& error) {
    // Starts at 1 so that a leading slash gives no empty name: "/a/b" makes "/a" at position 2,
    // then "/a/b" at position 4, the end.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        std::string part = folder.substr(0, pos);
        if (mkdir(part.c_str(), 0700) == 0) {
            chmod(part.c_str(), 0700);  // the umask may have taken bits we need
        } else if (errno != EEXIST) {
            error = ErrnoText("cannot create folder " + part, errno);
            return false;
        }
    }
    return true;
}

// lstat sees a link as a link, so chmod, which would follow it, is not reached for one. Mode 0640
// has 0040 inside 0077 and becomes 0600.
void NarrowIfOurs(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 0077) != 0) {
        chmod(path.c_str(), 0600);
    }
}

// `err` means something only after false: when the link fallback succeeds, it still holds the
// EINVAL or ENOSYS of the first try.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    err = errno;
    if (err != EINVAL && err != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: link refuses an existing target just the same.
    if (link(from.c_str(), to.c_str()) != 0) {
        err = errno;
        return false;
    }
    unlink(from.c_str());
    return true;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

bool PrepareStorePath(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no path for the settings store";
        return false;
    }
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error)) {
        return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    return true;
}

void NarrowStoreFiles(const std::string& path) {
    NarrowIfOurs(path);
    for (const char* suffix : kSideSuffixes)
        NarrowIfOurs(path + suffix);
}

MoveResult MoveAside(const std::string& path, std::string& newPath, std::string& error) {
    std::string base = path + ".damaged-" + UtcStamp();
    // The stamp counts whole seconds, so a second move within the same second meets EEXIST and
    // tries "-2", then on up to "-99".
    for (int n = 1; n < 100; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        int err = 0;
        // The main file goes first because its rename decides between processes: the loser gets
        // ENOENT, returns kGone and leaves the side files alone.
        if (RenameNoReplace(path, candidate, err)) {
            newPath = candidate;
            // The side files belong to the moved file; left behind they would be taken for the
            // new store's.
            for (const char* suffix : kSideSuffixes) {
                int sideErr = 0;
                // A missing side file is normal. One that cannot be moved is deleted, as it must
                // not stay beside a new store.
                if (!RenameNoReplace(path + suffix, candidate + suffix, sideErr) &&
                    sideErr != ENOENT) {
                    unlink((path + suffix).c_str());
                }
            }
            return MoveResult::kMoved;
        }
        if (err == ENOENT) return MoveResult::kGone;
        if (err != EEXIST) {
            error = ErrnoText("cannot move " + path + " aside", err);
            return MoveResult::kFailed;
        }
    }
    error = "cannot find a free name to move " + path + " aside";
    return MoveResult::kFailed;
}

}  // namespace tandrel::platform
