/*
 * Reads one product's settings from the registry store into a plain struct, then derives addresses
 * and a version from that struct alone. ManifestUrl and InstalledVersion take the loaded struct,
 * and SignatureUrl extends the address ManifestUrl returns. Nothing is cached here, so a changed
 * registry value shows only after another load.
 */
#include "updater/updater_settings.h"

#include "core/text/text_codec.h"
#include "platform/registry/registry_store.h"

namespace tandrel::updater {
namespace {

// Leaves `value` untouched unless the read succeeds, which lets the struct's initial defaults
// survive a failed read.
void ReadText(const platform::RegistryStore& store, std::u16string_view key,
              std::u16string_view name, std::string& value) {
    std::u16string text;
    if (store.GetString(key, name, text) == platform::RegStatus::kOk) value = ToUtf8(text);
}

bool HasScheme(std::string_view server) {
    return server.starts_with("http://") || server.starts_with("https://");
}

}  // namespace

std::u16string UpdaterKeyPath(std::string_view product) {
    return u"Software\\VELMORA\\Skyren\\" + FromUtf8(product);
}

UpdaterSettings LoadUpdaterSettings(const platform::RegistryStore* store,
                                    std::string_view product) {
    UpdaterSettings settings;
    // An empty product would yield a path ending in "Skyren\", naming no product's key.
    if (!store || product.empty()) return settings;
    const std::u16string key = UpdaterKeyPath(product);
    ReadText(*store, key, u"Language", settings.language);
    ReadText(*store, key, u"RD_Version", settings.versionOverride);
    ReadText(*store, key, u"RD_Skyren_Server", settings.serverOverride);
    ReadText(*store, key, u"Update_Host", settings.updateHost);
    ReadText(*store, key, u"Manifest_Name", settings.manifestName);
    ReadText(*store, key, u"CA_File", settings.caFile);
#ifdef TANDREL_UPDATER_TEST_HOOKS
    ReadText(*store, key, u"Test_Public_Key", settings.testPublicKey);
    ReadText(*store, key, u"Test_Installer", settings.testInstaller);
#endif
    // A value stored as empty text reads successfully and overwrites the default, so it is put
    // back here.
    if (settings.updateHost.empty()) settings.updateHost = kDefaultUpdateHost;
    if (settings.manifestName.empty()) settings.manifestName = kDefaultManifestName;
    return settings;
}

std::string ManifestUrl(const UpdaterSettings& settings) {
    const std::string& server =
        settings.serverOverride.empty() ? settings.updateHost : settings.serverOverride;
    std::string url = HasScheme(server) ? server : "https://" + server;
    return url + "/" + settings.manifestName;
}

std::string SignatureUrl(const std::string& manifestUrl) {
    return manifestUrl + ".sig";
}

std::string InstalledVersion(const UpdaterSettings& settings, std::string_view argument) {
    return settings.versionOverride.empty() ? std::string(argument) : settings.versionOverride;
}

}  // namespace tandrel::updater
