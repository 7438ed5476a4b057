/*
 * Finds and creates the updater's cache folder and builds the paths inside it. The folder is
 * handed out only after CheckPrivateDir accepts it. The two path functions turn a given name into
 * a single file name under the folder, so a name with a slash does not lead out of it.
 */
#include "updater/update_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/runtime_dir.h"
#include "updater/updater_settings.h"

namespace tandrel::updater {
namespace {

// Creates `path` when missing; a folder made here gets 0700 whatever the umask. A folder that
// exists is left as it is (the check below refuses one with other rights).
bool MakeFolder(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0700) == 0) {
        if (chmod(path.c_str(), 0700) == 0) return true;
    } else if (errno == EEXIST) {
        return true;
    }
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
}

// A slash would lead to another folder, and a NUL would cut the path short in C calls.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::string UpdateFolder(std::string* error) {
    std::string cache;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_CACHE_HOME is passed over in favour of HOME.
    if (xdg && xdg[0] == '/') {
        cache = xdg;
    } else if (home && home[0] == '/') {
        cache = std::string(home) + "/.cache";
    } else {
        if (error) *error = "no home folder";
        return {};
    }
    const std::string velmora = cache + "/velmora";
    const std::string folder = velmora + "/skyren";
    // mkdir makes one level only, so the parents come first, and the first failure ends the chain.
    if (!MakeFolder(cache, error) || !MakeFolder(velmora, error) || !MakeFolder(folder, error)) {
        return {};
    }
    if (!platform::CheckPrivateDir(folder, error)) return {};
    return folder;
}

std::string ManifestPath(const std::string& folder, std::string_view manifestName) {
    return folder + "/" +
           std::string(IsPlainName(manifestName) ? manifestName : kDefaultManifestName);
}

std::string InstallerPath(const std::string& folder, std::string_view product) {
    std::string name(product);
    // Works on bytes: "My App/2" gives "My_App_2_Update.deb", and a two-byte UTF-8 letter becomes
    // two underscores.
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!plain) c = '_';
    }
    return folder + "/" + name + "_Update.deb";
}

}  // namespace tandrel::updater
