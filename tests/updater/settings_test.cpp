/*
 * Tests how settings stored for a product turn into the manifest's URL and the installed version,
 * and how the update folder and the names in it are formed. The settings are written to a registry
 * store in a temporary folder and read back through LoadUpdaterSettings, with built-in defaults
 * where nothing is stored. The folder test goes through the environment and the file system
 * instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/registry/registry_store.h"
#include "tests/registry/temp_folder.h"
#include "updater/update_folder.h"
#include "updater/updater_settings.h"

namespace tandrel::updater {
namespace {

using platform::RegStatus;

class UpdaterSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        opened_ = platform::RegistryStore::Open(folder_.File("registry.db"));
        ASSERT_TRUE(opened_.store);
    }
    // Writes a value under Tandrel's key. The key is created on every call, so CreateKey must also
    // return kOk for one that exists.
    void Set(std::u16string_view name, std::u16string_view value) {
        const std::u16string key = UpdaterKeyPath("Tandrel");
        ASSERT_EQ(store().CreateKey(key), RegStatus::kOk);
        ASSERT_EQ(store().SetString(key, name, value), RegStatus::kOk);
    }
    platform::RegistryStore& store() { return *opened_.store; }

    testing::TempFolder folder_;
    platform::RegistryOpenResult opened_;
};

TEST_F(UpdaterSettingsTest, DefaultsReachNoRealHostOverHttps) {
    // No store at all and a store without values must give the same defaults.
    for (const platform::RegistryStore* source :
         {static_cast<platform::RegistryStore*>(nullptr), opened_.store.get()}) {
        const UpdaterSettings settings = LoadUpdaterSettings(source, "Tandrel");
        EXPECT_EQ(ManifestUrl(settings), "https://update.velmora.invalid/update_app_win.json");
        EXPECT_EQ(InstalledVersion(settings, "1.0.0.1"), "1.0.0.1");
    }
    EXPECT_EQ(SignatureUrl("https://h.invalid/m.json"), "https://h.invalid/m.json.sig");
}

TEST_F(UpdaterSettingsTest, OverridesReplaceServerVersionAndManifestName) {
    struct {
        std::u16string server;
        std::string url;
    } cases[] = {
        {u"updates.lan/tandrel/stable", "https://updates.lan/tandrel/stable/update_app_win.json"},
        {u"http://127.0.0.1:8123/u", "http://127.0.0.1:8123/u/update_app_win.json"},
        {u"https://mirror.lan", "https://mirror.lan/update_app_win.json"},
    };
    Set(u"RD_Version", u"9.9");
    for (const auto& c : cases) {
        Set(u"RD_Skyren_Server", c.server);
        const UpdaterSettings settings = LoadUpdaterSettings(&store(), "Tandrel");
        EXPECT_EQ(ManifestUrl(settings), c.url);
        EXPECT_EQ(InstalledVersion(settings, "1.0.0.1"), "9.9");
    }
    // Another product's key does not see them.
    const UpdaterSettings other = LoadUpdaterSettings(&store(), "Other");
    EXPECT_TRUE(other.versionOverride.empty());
    EXPECT_TRUE(other.serverOverride.empty());

    // An empty server override counts as none, so Update_Host now supplies the host.
    Set(u"RD_Skyren_Server", u"");
    Set(u"Update_Host", u"updates.example.invalid");
    Set(u"Manifest_Name", u"update_app_linux.json");
    EXPECT_EQ(ManifestUrl(LoadUpdaterSettings(&store(), "Tandrel")),
              "https://updates.example.invalid/update_app_linux.json");
}

TEST_F(UpdaterSettingsTest, UpdateFolderIsPrivateAndNamesAreKeptInside) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // Copied, because the setenv below may invalidate the pointer from getenv.
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_CACHE_HOME", folder_.File("cache").c_str(), 1);
    // With a mask of 0 the mode 0700 has to come from UpdateFolder itself. The old mask is put
    // back right after the call.
    const mode_t mask = umask(0);
    std::string error;
    const std::string made = UpdateFolder(&error);
    umask(mask);
    EXPECT_EQ(made, folder_.File("cache/velmora/skyren")) << error;
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_EQ(chmod(made.c_str(), 0755), 0);  // found wider: refused, not changed
    EXPECT_TRUE(UpdateFolder(&error).empty());
    EXPECT_FALSE(error.empty());
    // A variable that was not set is removed again, since unset and empty are different states.
    if (saved) {
        setenv("XDG_CACHE_HOME", savedValue.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }

    // A name that would lead out of the folder is replaced by the default name, while a plain one
    // is kept.
    EXPECT_EQ(ManifestPath("/f", "../../etc/x"), "/f/update_app_win.json");
    EXPECT_EQ(ManifestPath("/f", "m.json"), "/f/m.json");
    // Spaces and slashes become underscores. The two dots remain, but without slashes around them
    // they are only part of the file name.
    EXPECT_EQ(InstallerPath("/f", "Tan drel/../x"), "/f/Tan_drel_.._x_Update.deb");
}

}  // namespace
}  // namespace tandrel::updater
