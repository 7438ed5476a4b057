// Values: exact UTF-16 code units, DWORDs, the default value, types, and transactions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "tests/registry/store_test_support.h"

namespace tandrel::platform {
namespace {

using testing::OpenTestStore;
using testing::TempFolder;

// Checks that texts, DWORDs and raw bytes come back from the store as written, that names and
// types are matched as expected, and that Transact undoes the work of a body that fails. Each test
// gets a new database in which SetUp has already created kKey, because a value can only be written
// to an existing key. The tests reach the database through store_, and one of them replaces it to
// read the file afresh.
constexpr std::u16string_view kKey = u"Software\\VELMORA\\Tandrel";

class RegistryValues : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without the key.
    void SetUp() override { ASSERT_EQ(store_->CreateKey(kKey), RegStatus::kOk); }

    // Declared before store_, which needs the folder's path when it is built and must be destroyed
    // before the folder is removed.
    TempFolder folder_;
    std::unique_ptr<RegistryStore> store_ = OpenTestStore(folder_.File("registry.db"));
};

TEST_F(RegistryValues, TextsKeepEveryCodeUnit) {
    const std::u16string cases[] = {
        u"",
        u"plain",
        std::u16string{0x5B8B, 0x3637, 0xA260, 0x6045, 0x0358, 0x1A4A},
        std::u16string{0x0041, 0xDF26, 0xD800, 0x0042},  // lone surrogates, both halves
        std::u16string{0x0041, 0x0000, 0x0042, 0x0000},  // zero units, one at the end
        std::u16string(259, u'\xFFFF'),
    };
    for (const std::u16string& text : cases) {
        // The same name is written on each pass, so this also covers replacing a longer text with
        // a shorter one and the reverse.
        ASSERT_EQ(store_->SetString(kKey, u"PW", text), RegStatus::kOk);
        // Starts non-empty so that the first case, the empty text, proves that GetString clears
        // old contents.
        std::u16string back = u"stale";
        ASSERT_EQ(store_->GetString(kKey, u"PW", back), RegStatus::kOk);
        EXPECT_EQ(back, text);
    }
    // Re-opening reads the same units from the file.
    const std::u16string lone{0xDF26, 0x0000, 0xD83D};
    ASSERT_EQ(store_->SetString(kKey, u"Kept", lone), RegStatus::kOk);
    // Destroys the old store before the file is opened again. Assigning directly would open the
    // second while the first still existed.
    store_.reset();
    store_ = OpenTestStore(folder_.File("registry.db"));
    std::u16string back;
    ASSERT_EQ(store_->GetString(kKey, u"Kept", back), RegStatus::kOk);
    EXPECT_EQ(back, lone);
}

TEST_F(RegistryValues, DwordsAndTypesAreChecked) {
    // The last two values lie above the signed 32-bit range and must come back unchanged.
    for (std::uint32_t value : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        ASSERT_EQ(store_->SetDword(kKey, u"App_Size_X", value), RegStatus::kOk);
        // 7 is not among the values tried, so an output left unwritten would fail the comparison.
        std::uint32_t back = 7;
        ASSERT_EQ(store_->GetDword(kKey, u"App_Size_X", back), RegStatus::kOk);
        EXPECT_EQ(back, value);
    }
    ASSERT_EQ(store_->SetString(kKey, u"Port", u"8080"), RegStatus::kOk);
    std::uint32_t number = 0;
    std::u16string text;
    // Nothing is converted between types: the text "8080" is not parsed as a number, nor is a
    // DWORD turned into text.
    EXPECT_EQ(store_->GetDword(kKey, u"Port", number), RegStatus::kWrongType);
    EXPECT_EQ(store_->GetString(kKey, u"App_Size_X", text), RegStatus::kWrongType);
    EXPECT_EQ(store_->GetDword(kKey, u"Missing", number), RegStatus::kNotFound);
    EXPECT_EQ(store_->GetDword(u"Software\\Missing", u"App_Size_X", number), RegStatus::kNotFound);

    // Raw values keep their type number; sizes a type cannot have are refused.
    RegValue binary{RegType::kBinary, {0x2C, 0x00, 0xFF}};
    ASSERT_EQ(store_->SetValue(kKey, u"Placement", binary), RegStatus::kOk);
    RegValue back;
    ASSERT_EQ(store_->GetValue(kKey, u"Placement", back), RegStatus::kOk);
    EXPECT_EQ(back.type, RegType::kBinary);
    EXPECT_EQ(back.data, binary.data);
    // One byte is only half a UTF-16 unit, and the DWORD below has two bytes instead of four.
    EXPECT_EQ(store_->SetValue(kKey, u"Odd", {RegType::kSz, {0x41}}), RegStatus::kInvalidArgument);
    EXPECT_EQ(store_->SetValue(kKey, u"Short", {RegType::kDword, {1, 2}}),
              RegStatus::kInvalidArgument);
}

TEST_F(RegistryValues, NamesIgnoreCaseAndTheDefaultValueIsTheEmptyName) {
    ASSERT_EQ(store_->SetString(kKey, u"DBClick_NAS", u"first"), RegStatus::kOk);
    ASSERT_EQ(store_->SetString(kKey, u"dbclick_nas", u"second"), RegStatus::kOk);
    ASSERT_EQ(store_->SetString(kKey, u"", u"default"), RegStatus::kOk);
    ASSERT_EQ(store_->SetDword(kKey, u"App_MAX", 1), RegStatus::kOk);

    std::u16string text;
    ASSERT_EQ(store_->GetString(kKey, u"DBCLICK_NAS", text), RegStatus::kOk);
    EXPECT_EQ(text, u"second");
    ASSERT_EQ(store_->GetString(kKey, u"", text), RegStatus::kOk);
    EXPECT_EQ(text, u"default");

    std::vector<RegNamedValue> values;
    ASSERT_EQ(store_->Values(kKey, values), RegStatus::kOk);
    // Four writes leave three values, as the second replaced the first. The assertion also guards
    // the indexing below.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].name, u"DBClick_NAS");  // the first spelling, in the order written
    EXPECT_EQ(values[1].name, u"");
    EXPECT_EQ(values[2].name, u"App_MAX");

    EXPECT_EQ(store_->DeleteValue(kKey, u"dbCLICK_nas"), RegStatus::kOk);
    // The first delete matched in another case, so even the original spelling now finds nothing.
    EXPECT_EQ(store_->DeleteValue(kKey, u"DBClick_NAS"), RegStatus::kNotFound);
    EXPECT_EQ(store_->GetString(kKey, u"DBClick_NAS", text), RegStatus::kNotFound);
}

TEST_F(RegistryValues, TransactionsKeepAllOrNothing) {
    // A body that fails undoes everything it did.
    RegStatus status = store_->Transact([&] {
        // EXPECT is used in these bodies because ASSERT returns without a value, which a lambda
        // returning RegStatus cannot do.
        EXPECT_EQ(store_->CreateKey(u"Software\\VELMORA\\Tandrel\\0"), RegStatus::kOk);
        EXPECT_EQ(store_->SetString(kKey, u"Lang", u"de"), RegStatus::kOk);
        // Both writes succeeded, so it is the returned status alone that undoes them, and Transact
        // hands it back.
        return RegStatus::kWrongType;
    });
    EXPECT_EQ(status, RegStatus::kWrongType);
    EXPECT_EQ(store_->OpenKey(u"Software\\VELMORA\\Tandrel\\0"), RegStatus::kNotFound);
    std::u16string text;
    EXPECT_EQ(store_->GetString(kKey, u"Lang", text), RegStatus::kNotFound);

    // A nested failure undoes only its own part.
    status = store_->Transact([&] {
        EXPECT_EQ(store_->SetString(kKey, u"Outer", u"kept"), RegStatus::kOk);
        // The outer body checks the inner kIoError but does not return it. Its own kOk is what
        // keeps Outer.
        EXPECT_EQ(store_->Transact([&] {
            EXPECT_EQ(store_->SetString(kKey, u"Inner", u"undone"), RegStatus::kOk);
            return RegStatus::kIoError;
        }),
                  RegStatus::kIoError);
        return RegStatus::kOk;
    });
    EXPECT_EQ(status, RegStatus::kOk);
    EXPECT_EQ(store_->GetString(kKey, u"Outer", text), RegStatus::kOk);
    EXPECT_EQ(store_->GetString(kKey, u"Inner", text), RegStatus::kNotFound);

    // An exception thrown by the body does not leave the call; the changes are undone.
    status = store_->Transact([&]() -> RegStatus {
        // Written before the throw so that there is a change to undo.
        store_->SetString(kKey, u"Thrown", u"undone");
        throw std::runtime_error("body failed");
    });
    EXPECT_EQ(status, RegStatus::kIoError);
    EXPECT_EQ(store_->GetString(kKey, u"Thrown", text), RegStatus::kNotFound);
}

}  // namespace
}  // namespace tandrel::platform
