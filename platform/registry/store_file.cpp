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
constexpr char kSqliteHeader[] = "SQLite format 3";  // followed by a zero byte

std::string ErrnoText(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

// mkdir -p with 0700 for every folder it creates; existing folders are left as they are.
bool MakeFolders(const std::string& folder, std::string& error) {
    if (folder.empty()) return true;
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        std::string part = folder.substr(0, pos);
        if (mkdir(part.c_str(), 0700) == 0) {
            // The umask may have taken bits we need.
            chmod(part.c_str(), 0700);
        } else if (errno != EEXIST) {
            error = ErrnoText("cannot create folder " + part, errno);
            return false;
        }
    }
    return true;
}

void NarrowIfOurs(int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 0077) != 0) {
        fchmod(fd, 0600);
    }
}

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

FileProbe PrepareStoreFile(const std::string& path) {
    FileProbe probe;
    if (path.empty()) {
        probe.error = "no path for the settings store";
        return probe;
    }
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 &&
        !MakeFolders(path.substr(0, slash), probe.error)) {
        return probe;
    }
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        probe.error = ErrnoText("cannot open " + path, errno);
        return probe;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        probe.error = path + " is not a regular file";
        return probe;
    }
    NarrowIfOurs(fd);
    char header[sizeof kSqliteHeader] = {};
    ssize_t got = pread(fd, header, sizeof header, 0);
    close(fd);
    NarrowSideFiles(path);

    if (got == 0) {
        probe.kind = FileKind::kEmpty;
    } else if (got == static_cast<ssize_t>(sizeof header) &&
               std::memcmp(header, kSqliteHeader, sizeof header) == 0) {
        probe.kind = FileKind::kSqlite;
    } else {
        probe.kind = FileKind::kNotDatabase;
    }
    return probe;
}

void NarrowSideFiles(const std::string& path) {
    for (const char* suffix : kSideSuffixes) {
        int fd = open((path + suffix).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) continue;
        NarrowIfOurs(fd);
        close(fd);
    }
}

MoveResult MoveAside(const std::string& path, std::string& newPath, std::string& error) {
    std::string base = path + ".damaged-" + UtcStamp();
    for (int n = 1; n < 100; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        int err = 0;
        if (RenameNoReplace(path, candidate, err)) {
            newPath = candidate;
            // The journal belongs to the moved file; the shared-memory index is rebuilt on open.
            for (const char* suffix : {"-wal", "-journal"}) {
                int sideErr = 0;
                RenameNoReplace(path + suffix, candidate + suffix, sideErr);
            }
            unlink((path + "-shm").c_str());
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
