/*
 * Picks the store's file path from the environment, the configured path or the user's home folder,
 * without checking that the file exists.
 */
#include "platform/registry/registry_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tandrel::platform {
namespace {

std::string HomeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, so a fixed size takes over.
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null found when the user has no entry.
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

std::string ResolveRegistryPath(std::string_view configured, const EnvLookup& env) {
    auto get = [&](const char* name) -> std::string {
        const char* value = env ? env(name) : std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    std::string overridden = get(std::string(kRegistryPathVariable).c_str());
    if (!overridden.empty()) return overridden;
    if (!configured.empty()) return std::string(configured);

    std::string config = get("XDG_CONFIG_HOME");
    // A relative value counts as unset: "conf" with HOME "/home/u" gives
    // "/home/u/.config/velmora/registry.db".
    if (config.empty() || config.front() != '/') {
        std::string home = get("HOME");
        if (home.empty()) home = HomeFromPasswd();
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return config + "/velmora/registry.db";
}

}  // namespace tandrel::platform
