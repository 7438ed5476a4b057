// The updater's test hooks: a signing key and an installer named in the settings. Built into
// updater_tests, against the updater as this build has it, and into
// updater_without_hooks_tests, against the updater built without them as a release is; each
// program knows which one it must be linked with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "tests/registry/temp_folder.h"
#include "updater/manifest_signature.h"
#include "updater/trusted_keys.h"
#include "updater/update_check.h"
#include "updater/update_manifest.h"
#include "updater/updater_settings.h"

namespace tandrel::updater {
namespace {

constexpr bool kHooks = TANDREL_EXPECT_UPDATER_TEST_HOOKS != 0;

class UpdaterTestHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        opened_ = platform::RegistryStore::Open(folder_.File("registry.db"));
        ASSERT_TRUE(opened_.store);
    }
    void Set(std::u16string_view name, std::u16string_view value) {
        const std::u16string key = UpdaterKeyPath("Tandrel");
        ASSERT_EQ(opened_.store->CreateKey(key), platform::RegStatus::kOk);
        ASSERT_EQ(opened_.store->SetString(key, name, value), platform::RegStatus::kOk);
    }
    UpdaterSettings Load() const { return LoadUpdaterSettings(opened_.store.get(), "Tandrel"); }

    testing::TempFolder folder_;
    platform::RegistryOpenResult opened_;
};

TEST_F(UpdaterTestHooks, TheUpdaterHasTheHooksThisProgramExpects) {
    EXPECT_EQ(TestHooksBuiltIn(), kHooks);
}

// A test key counts only with the hooks, whether it came from the settings or was put into
// them otherwise; a malformed one never does.
TEST_F(UpdaterTestHooks, TestKeyIsTrustedOnlyWithTheHooks) {
    std::string pem;
    PublicKey testKey{};
    ASSERT_TRUE(GenerateSigningKey(&pem, &testKey));
    const std::string encoded = EncodePublicKey(testKey);
    const std::vector<PublicKey> releaseOnly = TrustedKeys(Load());
    ASSERT_EQ(releaseOnly.size(), 1u);

    Set(u"Test_Public_Key", u"not a key");
    EXPECT_EQ(TrustedKeys(Load()), releaseOnly);

    Set(u"Test_Public_Key", std::u16string(encoded.begin(), encoded.end()));
    const UpdaterSettings read = Load();
    EXPECT_EQ(read.testPublicKey, kHooks ? encoded : std::string());
    UpdaterSettings handed;
    handed.testPublicKey = encoded;
    for (const UpdaterSettings& settings : {read, handed}) {
        const std::vector<PublicKey> keys = TrustedKeys(settings);
        EXPECT_EQ(keys.front(), releaseOnly.front());
        EXPECT_EQ(std::count(keys.begin(), keys.end(), testKey), kHooks ? 1 : 0);
        EXPECT_EQ(keys.size(), kHooks ? 2u : 1u);
    }
}

// Without the hooks the verified installer always goes through the privilege prompt to the
// install helper, whatever the settings name; with them a named test installer gets the same
// arguments.
TEST_F(UpdaterTestHooks, TestInstallerRunsOnlyWithTheHooks) {
    Set(u"Test_Installer", u"/bin/true");
    const UpdaterSettings read = Load();
    EXPECT_EQ(read.testInstaller, kHooks ? "/bin/true" : "");
    UpdaterSettings handed;
    handed.testInstaller = "/bin/true";

    ManifestEntry entry;
    entry.version = "2.0.0.0";
    entry.link = "http://127.0.0.1/T_Update.deb";
    entry.sha256 = std::string(64, 'a');
    entry.size = 5003;
    const std::vector<std::string> checked = {"/c/T_Update.deb", "5003", entry.sha256, "tandrel",
                                              "2.0.0.0"};
    const auto command = [&checked](std::vector<std::string> program) {
        program.insert(program.end(), checked.begin(), checked.end());
        return program;
    };
    const std::vector<std::string> privileged =
        command({"/usr/bin/pkexec", std::string(kInstalledHelper)});
    const std::vector<std::string> test = command({"/bin/true"});
    struct Case {
        const char* name;
        UpdaterSettings settings;
        std::vector<std::string> command;
    } cases[] = {
        {"nothing named", UpdaterSettings{}, privileged},
        {"named in the settings", read, kHooks ? test : privileged},
        {"put into the settings", handed, kHooks ? test : privileged},
    };
    for (const Case& c : cases) {
        UpdateContext context;
        context.product = "Tandrel";
        context.settings = c.settings;
        EXPECT_EQ(InstallerCommand(context, "/c/T_Update.deb", entry), c.command) << c.name;
    }
}

}  // namespace
}  // namespace tandrel::updater
