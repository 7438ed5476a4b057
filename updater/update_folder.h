#pragma once
// Where the updater keeps the manifest and the installer it downloaded: a private folder in the
// user's cache ($XDG_CACHE_HOME/velmora/skyren, else ~/.cache/velmora/skyren). Private, so no
// other user can swap the installer between its check and its start.

#include <string>
#include <string_view>

namespace tandrel::updater {

// Creates the folder when missing (mode 0700) and checks it is ours and private. Empty with
// `error` set otherwise.
std::string UpdateFolder(std::string* error = nullptr);

// "<folder>/<name>"; a name that is not a plain file name becomes the default manifest name.
std::string ManifestPath(const std::string& folder, std::string_view manifestName);

// "<folder>/<product>_Update.deb", with characters other than letters, digits, "-", "_" and
// "." in the product name written as "_".
std::string InstallerPath(const std::string& folder, std::string_view product);

}  // namespace tandrel::updater
