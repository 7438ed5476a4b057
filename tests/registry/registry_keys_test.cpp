// Keys: open versus create, case-insensitive paths, enumeration order, recursive delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "tests/registry/store_test_support.h"

namespace tandrel::platform {
namespace {

using testing::OpenTestStore;
using testing::TempFolder;

// Checks how the store creates, opens, lists and deletes keys, comparing the RegStatus of each
// call. GoogleTest builds a new fixture object for each test, so no keys carry over from one test
// to the next. folder_ must stay declared before store_: the store's path comes from the folder,
// and on destruction the store goes first, before the folder removes its files.
class RegistryKeys : public ::testing::Test {
  protected:
    TempFolder folder_;
    std::unique_ptr<RegistryStore> store_ = OpenTestStore(folder_.File("registry.db"));
};

TEST_F(RegistryKeys, MissingKeyCannotBeOpenedButCanBeCreatedWithItsParents) {
    EXPECT_EQ(store_->OpenKey(u"Software\\VELMORA\\Tandrel"), RegStatus::kNotFound);
    // Writing a value does not create its key. If it did, the first CreateKey below would report
    // created as false.
    EXPECT_EQ(store_->SetDword(u"Software\\VELMORA\\Tandrel", u"App_MAX", 1), RegStatus::kNotFound);

    bool created = false;
    ASSERT_EQ(store_->CreateKey(u"Software\\VELMORA\\Tandrel", &created), RegStatus::kOk);
    EXPECT_TRUE(created);
    // Only the deepest path was passed to CreateKey, so these opens show that it made the parents
    // too.
    EXPECT_EQ(store_->OpenKey(u"Software"), RegStatus::kOk);
    EXPECT_EQ(store_->OpenKey(u"Software\\VELMORA"), RegStatus::kOk);
    // Creating an existing key succeeds. created still holds true from the first call, so the
    // false below proves that the flag was written.
    ASSERT_EQ(store_->CreateKey(u"Software\\VELMORA\\Tandrel", &created), RegStatus::kOk);
    EXPECT_FALSE(created);
    EXPECT_EQ(store_->OpenKey(u""), RegStatus::kOk);  // the root always exists
}

TEST_F(RegistryKeys, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_EQ(store_->CreateKey(u"Software\\VELMORA\\Tandrel"), RegStatus::kOk);
    bool created = true;
    ASSERT_EQ(store_->CreateKey(u"SOFTWARE\\Velmora\\tandrel", &created), RegStatus::kOk);
    EXPECT_FALSE(created);
    for (std::u16string path : {u"software\\velmora\\tandrel", u"Software\\VELMORA\\TANDREL",
                                u"sOfTwArE\\vElMoRa\\TaNdReL"}) {
        EXPECT_EQ(store_->OpenKey(path), RegStatus::kOk);
    }
    // Beyond ASCII too: the fixed upper-case table folds these pairs.
    ASSERT_EQ(store_->CreateKey(u"Größe\\ΣΙΓΜΑ"), RegStatus::kOk);
    EXPECT_EQ(store_->OpenKey(u"GRÖßE\\σιγμα"), RegStatus::kOk);

    std::vector<std::u16string> names;
    // Only direct children are listed, so Tandrel is absent, and the second CreateKey added no
    // Velmora beside VELMORA.
    ASSERT_EQ(store_->SubKeys(u"software", names), RegStatus::kOk);
    EXPECT_EQ(names, std::vector<std::u16string>{u"VELMORA"});
}

TEST_F(RegistryKeys, BadPathsAreRefused) {
    const std::u16string tooLong(256, u'k');
    // The backslash cases each leave an empty name. The last two show that the limit of 255 units
    // holds for a later name as well as the first.
    const std::u16string paths[] = {u"\\Software", u"Software\\", u"Software\\\\VELMORA",
                                    u"\\",         tooLong,       u"Software\\" + tooLong};
    for (const std::u16string& path : paths) {
        // Narrowing each unit to a char loses nothing here, as these paths are all ASCII.
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(store_->CreateKey(path), RegStatus::kInvalidArgument);
        EXPECT_EQ(store_->OpenKey(path), RegStatus::kInvalidArgument);
    }
    EXPECT_EQ(store_->CreateKey(std::u16string(255, u'k')), RegStatus::kOk);
    // The root can be opened by the empty path but not deleted by it.
    EXPECT_EQ(store_->DeleteTree(u""), RegStatus::kInvalidArgument);
}

TEST_F(RegistryKeys, SubkeysEnumerateByUpperCasedNameThenCodeUnit) {
    // Upper-cased, "_" (0x5F) sorts after the letters; SQLite's NOCASE folds to lower case and
    // would put it first. "é" upper-cases to "É" (0xC9), after all of ASCII.
    for (std::u16string name :
         {u"b", u"_x", u"A", u"é", u"Z", u"a1", u"10", u"9", u"LocalDefault"}) {
        ASSERT_EQ(store_->CreateKey(u"Root\\" + name), RegStatus::kOk);
    }
    // Names compare unit by unit, not as numbers: "10" precedes "9" because '1' is 0x31 and '9' is
    // 0x39. "a1" counts as "A1", after its prefix "A" and before "B".
    const std::vector<std::u16string> expected = {u"10",           u"9", u"A",  u"a1", u"b",
                                                  u"LocalDefault", u"Z", u"_x", u"é"};
    std::vector<std::u16string> got;
    std::u16string name;
    // The index is a position in the sorted list, which holds still because the loop changes no
    // keys.
    for (std::uint32_t i = 0; store_->EnumSubKey(u"Root", i, name) == RegStatus::kOk; ++i) {
        got.push_back(name);
    }
    EXPECT_EQ(got, expected);
    // Index 9 is one past the last of the nine names. A missing parent gives kNotFound instead, so
    // callers can tell the two apart.
    EXPECT_EQ(store_->EnumSubKey(u"Root", static_cast<std::uint32_t>(expected.size()), name),
              RegStatus::kNoMoreItems);
    EXPECT_EQ(store_->EnumSubKey(u"Missing", 0, name), RegStatus::kNotFound);
    std::vector<std::u16string> all;
    ASSERT_EQ(store_->SubKeys(u"Root", all), RegStatus::kOk);
    EXPECT_EQ(all, expected);
}

TEST_F(RegistryKeys, DeleteTreeRemovesTheKeyWithEverythingBelowAndNothingElse) {
    const std::u16string base = u"Software\\VELMORA\\Tandrel";
    for (std::u16string key : {u"\\0", u"\\0\\Deep\\Deeper", u"\\1", u"\\LocalDefault"}) {
        ASSERT_EQ(store_->CreateKey(base + key), RegStatus::kOk);
        // The text names its own key, so a value read from the wrong key would show.
        ASSERT_EQ(store_->SetString(base + key, u"Host", u"value of " + key), RegStatus::kOk);
    }
    ASSERT_EQ(store_->DeleteTree(base + u"\\0"), RegStatus::kOk);
    EXPECT_EQ(store_->OpenKey(base + u"\\0"), RegStatus::kNotFound);
    EXPECT_EQ(store_->OpenKey(base + u"\\0\\Deep\\Deeper"), RegStatus::kNotFound);
    EXPECT_EQ(store_->DeleteTree(base + u"\\0"), RegStatus::kNotFound);

    std::u16string text;
    EXPECT_EQ(store_->GetString(base + u"\\1", u"Host", text), RegStatus::kOk);
    EXPECT_EQ(text, u"value of \\1");

    // A key made again under the old name starts empty.
    ASSERT_EQ(store_->CreateKey(base + u"\\0\\Deep"), RegStatus::kOk);
    // Creating \0\Deep made \0 again as a parent. The key exists, so kNotFound means that its old
    // Host value is gone.
    EXPECT_EQ(store_->GetString(base + u"\\0", u"Host", text), RegStatus::kNotFound);
    std::vector<RegNamedValue> values;
    ASSERT_EQ(store_->Values(base + u"\\0\\Deep", values), RegStatus::kOk);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(store_->CheckIntegrity(), RegStatus::kOk);
}

}  // namespace
}  // namespace tandrel::platform
