/*
 * Finds, creates and checks the private per-user folder. ResolveRuntimeDirPath() picks a path from
 * the environment alone; RuntimeDir() then makes the folder and passes it on only if
 * CheckPrivateDir() accepts it, whether it was just made or already there.
 */
#include "platform/runtime/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tandrel::platform {
namespace {

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

std::string ResolveRuntimeDirPath(const EnvLookup& env) {
    auto get = [&](const char* name) -> std::string {
        const char* value = env ? env(name) : std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    const std::string overridden = get(std::string(kRuntimeDirVariable).c_str());
    // A relative override gives an empty path instead of falling through, so a mistyped setting
    // cannot lead a separate run into the user's real folder.
    if (!overridden.empty()) return overridden.front() == '/' ? overridden : std::string();
    const std::string xdg = get("XDG_RUNTIME_DIR");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/velmora";
    return "/tmp/velmora-" + std::to_string(geteuid());
}

bool CheckPrivateDir(const std::string& path, std::string* error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return Fail(error, path + ": " + std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) return Fail(error, path + " is a symbolic link");
    if (!S_ISDIR(st.st_mode)) return Fail(error, path + " is not a folder");
    if (st.st_uid != geteuid()) return Fail(error, path + " belongs to another user");
    // The mask includes the setuid, setgid and sticky bits, so 02700 is refused just like 0750.
    if ((st.st_mode & 07777) != 0700) return Fail(error, path + " is not private (mode 0700)");
    return true;
}

std::string RuntimeDir(std::string* error, const EnvLookup& env) {
    std::string path = ResolveRuntimeDirPath(env);
    if (path.empty()) {
        Fail(error, std::string(kRuntimeDirVariable) + " must be an absolute path");
        return {};
    }
    // With a trailing slash, lstat would follow a symbolic link and the link check would miss it.
    // A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask may have narrowed it further; a folder we just made is ours to set.
        chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        // EEXIST is no error here: the existing folder still has to pass the check below.
        Fail(error, path + ": " + std::strerror(errno));
        return {};
    }
    if (!CheckPrivateDir(path, error)) return {};
    return path;
}

}  // namespace tandrel::platform
