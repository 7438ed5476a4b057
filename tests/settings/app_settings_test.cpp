// Application settings: which stored values are taken, in which order, and what is written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings/app_settings.h"
#include "core/settings/registry_layout.h"
#include "tests/registry/store_test_support.h"

namespace tandrel {
namespace {

using platform::RegStatus;
using platform::RegType;
using platform::RegValue;
namespace layout = reg_layout;

// Builds a raw typed value, so that a case can also store the wrong type under a name.
RegValue Dword(std::uint32_t v) {
    return {RegType::kDword, platform::DwordBytes(v)};
}
RegValue Text(std::u16string_view t) {
    return {RegType::kSz, platform::TextBytes(t)};
}

struct Stored {
    // A view that owns nothing; the names used here are the layout constants, which outlive the
    // cases.
    std::u16string_view name;
    RegValue value;
};

// One stored state and the settings it must load as. Cases that list values also set rootKey,
// because the values go under that key.
struct LoadCase {
    const char* what;
    bool rootKey;
    std::vector<Stored> values;
    std::function<void(AppSettings&)> expect;  // changes from the defaults
};

// Compares the loaded fields with `want`, but holds position, minimized and font size to fixed
// values, whatever `want` says. keepInTray is not compared; it has a test of its own.
void ExpectSame(const AppSettings& got, const AppSettings& want) {
    EXPECT_EQ(got.windowWidth, want.windowWidth);
    EXPECT_EQ(got.windowHeight, want.windowHeight);
    EXPECT_EQ(got.maximized, want.maximized);
    EXPECT_EQ(got.associationEnabled, want.associationEnabled);
    EXPECT_TRUE(got.doubleClickNas == want.doubleClickNas);
    EXPECT_TRUE(got.language == want.language);
    EXPECT_TRUE(got.cloudNameDomain == want.cloudNameDomain);
    EXPECT_EQ(got.windowLeft, -1);  // never stored: every start centres the window
    EXPECT_EQ(got.windowTop, -1);
    EXPECT_EQ(got.minimized, false);
    EXPECT_EQ(got.fontSize, 10);
}

// The values from App_Size_X to DBClick_NAS form a chain: the first one that is missing or of the
// wrong type ends it, and those after it keep their defaults even when stored. Width and height
// count only as a pair. Lang stands outside the chain and is read in any case.
TEST(AppSettingsLoad, ValuesCountOnlyWhileEveryEarlierOneWasRead) {
    // One unit more than the 259 that can be read.
    const std::u16string tooLong(260, u'h');
    // Listed in the order of the chain, with Lang last.
    const std::vector<Stored> all = {
        {layout::kAppSizeX, Dword(1280)},
        {layout::kAppSizeY, Dword(800)},
        {layout::kAppMax, Dword(1)},
        {layout::kEnableAssociation, Dword(0)},
        {layout::kDoubleClickNas, Text(u"nas1")},
        {layout::kLanguage, Text(u"de")},
    };
    auto allTaken = [](AppSettings& s) {
        s.windowWidth = 1280;
        s.windowHeight = 800;
        s.maximized = true;
        s.associationEnabled = false;
        s.doubleClickNas = u"nas1";
        s.language = u"de";
    };
    // Everything stored except one value, which breaks the chain at that point.
    auto without = [&](std::u16string_view name) {
        std::vector<Stored> v;
        for (const Stored& s : all) {
            if (s.name != name) v.push_back(s);
        }
        return v;
    };
    // Everything stored, with one value exchanged in place; its name must be in the list, or
    // nothing changes.
    auto replaced = [&](std::u16string_view name, RegValue value) {
        std::vector<Stored> v = all;
        for (Stored& s : v) {
            if (s.name == name) s.value = value;
        }
        return v;
    };
    const LoadCase cases[] = {
        {"no root key: defaults", false, {}, [](AppSettings&) {}},
        {"empty root key: defaults", true, {}, [](AppSettings&) {}},
        {"everything stored", true, all, allTaken},
        {"no App_Size_X: nothing of the list, Lang still read", true, without(layout::kAppSizeX),
         [](AppSettings& s) { s.language = u"de"; }},
        {"no App_Size_Y: not even the width", true, without(layout::kAppSizeY),
         [](AppSettings& s) { s.language = u"de"; }},
        {"App_MAX of another type: size only", true, replaced(layout::kAppMax, Text(u"1")),
         [](AppSettings& s) {
             // The chain ends at App_MAX: 1280 and 800 were read before it, while the stored
             // association and "nas1" are passed over.
             s.windowWidth = 1280;
             s.windowHeight = 800;
             s.language = u"de";
         }},
        {"no Enable_TAssociation: size and maximized", true, without(layout::kEnableAssociation),
         [](AppSettings& s) {
             // Here the chain gets one step further, so maximized is taken too, but "nas1" still
             // is not.
             s.windowWidth = 1280;
             s.windowHeight = 800;
             s.maximized = true;
             s.language = u"de";
         }},
        {"DBClick_NAS over 259 units cannot be read", true,
         replaced(layout::kDoubleClickNas, Text(tooLong)),
         [&](AppSettings& s) {
             // DBClick_NAS is the last of the chain, so its failure costs no other value.
             allTaken(s);
             s.doubleClickNas.clear();
         }},
        {"non-zero DWORDs are true", true, replaced(layout::kEnableAssociation, Dword(0x100)),
         [&](AppSettings& s) {
             // 0x100 has a zero low byte, so a conversion that kept only eight bits would wrongly
             // give false.
             allTaken(s);
             s.associationEnabled = true;
         }},
        {"Lang of another type: default language", true, replaced(layout::kLanguage, Dword(7)),
         [&](AppSettings& s) {
             // A DWORD 7 is not taken as text, and the language stays empty.
             allTaken(s);
             s.language.clear();
         }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and store for each case, so no value is carried over from the one before.
        testing::TempFolder folder;
        auto store = testing::OpenTestStore(folder.File("registry.db"));
        ASSERT_TRUE(store);
        // Tells a store without the root key from one where the key exists but is empty; both must
        // load as defaults.
        if (c.rootKey) {
            ASSERT_EQ(store->CreateKey(layout::kRootKey), RegStatus::kOk);
        }
        for (const Stored& s : c.values) {
            ASSERT_EQ(store->SetValue(layout::kRootKey, s.name, s.value), RegStatus::kOk);
        }
        // Starts from the defaults, so each case names only what differs from them.
        AppSettings expected;
        c.expect(expected);
        ExpectSame(LoadAppSettings(store.get()), expected);
    }
    ExpectSame(LoadAppSettings(nullptr), AppSettings{});  // no store at all
}

class AppSettingsSave : public ::testing::Test {
  protected:
    // Inside the fixture's tests this hides the free function of the same name: Dword(name) reads
    // a stored value instead of building one.
    std::uint32_t Dword(std::u16string_view name) {
        // A start value that none of the tests expects, so it cannot pass for a stored one.
        std::uint32_t v = 0xDEAD;
        EXPECT_EQ(store_->GetDword(layout::kRootKey, name, v), RegStatus::kOk) << "missing value";
        return v;
    }

    // Must be declared before store_, whose initializer asks it for the path. Members are
    // destroyed in reverse order, so the store goes before its folder.
    testing::TempFolder folder_;
    std::unique_ptr<platform::RegistryStore> store_ =
        testing::OpenTestStore(folder_.File("registry.db"));
};

TEST_F(AppSettingsSave, WritesTheStoredValuesAndLoadsThemBack) {
    AppSettings settings;
    settings.windowWidth = 1024;
    settings.windowHeight = 700;
    settings.maximized = true;
    settings.associationEnabled = false;
    settings.doubleClickNas = u"192.168.1.20";
    settings.language = u"ja";  // written by the language code, not here
    ASSERT_EQ(SaveAppSettings(*store_, settings), RegStatus::kOk);
    EXPECT_EQ(Dword(layout::kAppSizeX), 1024u);
    EXPECT_EQ(Dword(layout::kAppSizeY), 700u);
    EXPECT_EQ(Dword(layout::kAppMax), 1u);
    EXPECT_EQ(Dword(layout::kEnableAssociation), 0u);
    std::u16string text;
    // Shows that saving left Lang out, although settings.language was set.
    EXPECT_EQ(store_->GetString(layout::kRootKey, layout::kLanguage, text), RegStatus::kNotFound);

    // Nothing is stored for the language, so the load returns it empty; the expectation is
    // adjusted to match.
    settings.language.clear();
    ExpectSame(LoadAppSettings(store_.get()), settings);
}

TEST_F(AppSettingsSave, QuittingWhileMinimizedKeepsTheStoredSize) {
    AppSettings settings;
    settings.windowWidth = 900;
    settings.windowHeight = 600;
    ASSERT_EQ(SaveAppSettings(*store_, settings), RegStatus::kOk);

    // The size is skipped only while this flag is set. The stored 900 by 600 must survive the 160
    // by 28 given below, while the association flag is still written.
    settings.minimized = true;
    settings.windowWidth = 160;  // the size of a minimized window
    settings.windowHeight = 28;
    settings.associationEnabled = false;
    ASSERT_EQ(SaveAppSettings(*store_, settings), RegStatus::kOk);
    EXPECT_EQ(Dword(layout::kAppSizeX), 900u);
    EXPECT_EQ(Dword(layout::kAppSizeY), 600u);
    EXPECT_EQ(Dword(layout::kEnableAssociation), 0u);
}

TEST_F(AppSettingsSave, DoubleClickNasIsWrittenAtOnce) {
    AppSettings settings;
    // Changes both the settings object and the store, with no SaveAppSettings needed.
    ASSERT_EQ(SetDoubleClickNas(store_.get(), settings, u"nas2"), RegStatus::kOk);
    EXPECT_TRUE(settings.doubleClickNas == u"nas2");
    std::u16string text;
    ASSERT_EQ(store_->GetString(layout::kRootKey, layout::kDoubleClickNas, text), RegStatus::kOk);
    EXPECT_TRUE(text == u"nas2");

    // Without a store the call still succeeds and changes the object alone, so "nas2" stays in the
    // store for the check below.
    EXPECT_EQ(SetDoubleClickNas(nullptr, settings, u""), RegStatus::kOk);  // memory only
    EXPECT_TRUE(settings.doubleClickNas.empty());
    // 260 units are over the limit and are refused before anything stored is replaced.
    EXPECT_EQ(SetDoubleClickNas(store_.get(), settings, std::u16string(260, u'h')),
              RegStatus::kInvalidArgument);
    ASSERT_EQ(store_->GetString(layout::kRootKey, layout::kDoubleClickNas, text), RegStatus::kOk);
    EXPECT_TRUE(text == u"nas2");
}

TEST_F(AppSettingsSave, CloudNameDomainIsWrittenAtOnceAndReadOnItsOwn) {
    AppSettings settings;
    // A new settings object already holds the default domain, not an empty text.
    EXPECT_TRUE(settings.cloudNameDomain == kDefaultCloudNameDomain);
    ASSERT_EQ(SetCloudNameDomain(store_.get(), settings, u"names.example.test"), RegStatus::kOk);
    EXPECT_TRUE(settings.cloudNameDomain == u"names.example.test");
    // Read even though none of the window values before it is stored.
    EXPECT_TRUE(LoadAppSettings(store_.get()).cloudNameDomain == u"names.example.test");
    // The values written at exit leave it alone.
    ASSERT_EQ(SaveAppSettings(*store_, settings), RegStatus::kOk);
    std::u16string text;
    ASSERT_EQ(store_->GetString(layout::kRootKey, layout::kCloudNameDomain, text), RegStatus::kOk);
    EXPECT_TRUE(text == u"names.example.test");

    // Refused for its length, like the double-click name; the earlier domain must still load.
    EXPECT_EQ(SetCloudNameDomain(store_.get(), settings, std::u16string(260, u'd')),
              RegStatus::kInvalidArgument);
    EXPECT_TRUE(LoadAppSettings(store_.get()).cloudNameDomain == u"names.example.test");

    // Empty means the default again, and nothing stays stored.
    ASSERT_EQ(SetCloudNameDomain(store_.get(), settings, u""), RegStatus::kOk);
    EXPECT_TRUE(settings.cloudNameDomain == kDefaultCloudNameDomain);
    // The value is removed rather than stored as empty text.
    EXPECT_EQ(store_->GetString(layout::kRootKey, layout::kCloudNameDomain, text),
              RegStatus::kNotFound);
    // Clearing again finds no value to remove, and that still counts as success.
    ASSERT_EQ(SetCloudNameDomain(store_.get(), settings, u""), RegStatus::kOk);

    // A stored empty text or a value of another type is no domain.
    ASSERT_EQ(store_->SetString(layout::kRootKey, layout::kCloudNameDomain, u""), RegStatus::kOk);
    EXPECT_TRUE(LoadAppSettings(store_.get()).cloudNameDomain == kDefaultCloudNameDomain);
    // Replaces the empty text with a number under the same name, so this load meets the wrong
    // type.
    ASSERT_EQ(store_->SetDword(layout::kRootKey, layout::kCloudNameDomain, 7), RegStatus::kOk);
    EXPECT_TRUE(LoadAppSettings(store_.get()).cloudNameDomain == kDefaultCloudNameDomain);
}

// Off by default; kept at once and read on its own; the values written at exit leave it alone.
TEST_F(AppSettingsSave, KeepInTrayIsWrittenAtOnceAndReadOnItsOwn) {
    // Nothing is stored yet, so this load shows the default.
    AppSettings settings = LoadAppSettings(store_.get());
    EXPECT_FALSE(settings.keepInTray);
    ASSERT_EQ(SetKeepInTray(store_.get(), settings, true), RegStatus::kOk);
    EXPECT_TRUE(settings.keepInTray);
    EXPECT_TRUE(LoadAppSettings(store_.get()).keepInTray);
    ASSERT_EQ(SaveAppSettings(*store_, settings), RegStatus::kOk);
    EXPECT_TRUE(LoadAppSettings(store_.get()).keepInTray);
    ASSERT_EQ(SetKeepInTray(store_.get(), settings, false), RegStatus::kOk);
    // Only the loaded result is checked, so false may be kept as a value or as the lack of one.
    EXPECT_FALSE(LoadAppSettings(store_.get()).keepInTray);
}

}  // namespace
}  // namespace tandrel
