#pragma once
// The updater's settings: text values under Software\VELMORA\Skyren\<product> in the registry
// store, and the addresses built from them.

#include <string>
#include <string_view>

namespace tandrel::platform {
class RegistryStore;
}

namespace tandrel::updater {

// A name under the ".invalid" domain never resolves, so a build nobody configured contacts no
// real host.
inline constexpr std::string_view kDefaultUpdateHost = "update.velmora.invalid";
inline constexpr std::string_view kDefaultManifestName = "update_app_win.json";

struct UpdaterSettings {
    std::string language;         // "Language": language code, upper-cased when applied
    std::string versionOverride;  // "RD_Version": replaces the "-ver" argument when set
    std::string serverOverride;   // "RD_Skyren_Server": host, optionally followed by a path
    std::string updateHost{kDefaultUpdateHost};      // "Update_Host"
    std::string manifestName{kDefaultManifestName};  // "Manifest_Name"
    std::string caFile;  // "CA_File": authorities for the update server's certificate
    // Read only by builds made with the updater's test hooks (TANDREL_UPDATER_TEST_HOOKS):
    std::string testPublicKey;  // "Test_Public_Key": one more signing key to trust, base64
    std::string testInstaller;  // "Test_Installer": absolute program run instead of the
                                // package tool, with the verified installer as its argument
};

// The key of `product`'s settings.
std::u16string UpdaterKeyPath(std::string_view product);

// The settings of `product`; defaults for values missing, unreadable, or with no store at all.
UpdaterSettings LoadUpdaterSettings(const platform::RegistryStore* store, std::string_view product);

// The manifest's address: the server is "RD_Skyren_Server" when set, else the update host.
// A server given without a scheme is reached over HTTPS; "http://" must be written out.
std::string ManifestUrl(const UpdaterSettings& settings);

// The detached signature's address: the manifest's with ".sig" appended.
std::string SignatureUrl(const std::string& manifestUrl);

// "RD_Version" when set, else the version given on the command line.
std::string InstalledVersion(const UpdaterSettings& settings, std::string_view argument);

}  // namespace tandrel::updater
