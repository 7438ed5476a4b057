// Column widths and order of a list: which stored values are taken, and what is written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/column_settings.h"
#include "core/settings/registry_layout.h"
#include "tests/registry/store_test_support.h"

namespace tandrel {
namespace {

using platform::RegStatus;
using platform::RegType;
using platform::RegValue;
namespace layout = reg_layout;

// The `column` field of the load cases is an index into this list. Its length also sets the limit
// for positions: with three names, position 3 is already refused.
const std::vector<std::u16string_view> kColumns = {u"Name", u"Size", u"Type"};

// Each name is the prefix, the column name and the kind, joined by underscores. Values already
// stored under this form would no longer be found if it changed.
TEST(ColumnSettings, ValueNamesFollowTheStoreStyle) {
    EXPECT_TRUE(ColumnWidthValue(u"Task_Column", u"Name") == u"Task_Column_Name_Width");
    EXPECT_TRUE(ColumnOrderValue(u"Task_Column", u"Type") == u"Task_Column_Type_Order");
}

// Each case stores one value and then loads all columns. A number out of range or a value of
// another type leaves -1 in its field, and the load goes on without an error.
TEST(ColumnSettings, LoadTakesOnlyValuesInRange) {
    struct Case {
        const char* what;
        std::u16string name;
        RegValue value;
        int column;
        // Width comes first, then position; -1 means that no usable value was found.
        ColumnPlace want;
    };
    const Case cases[] = {
        {"a width",
         u"Task_Column_Size_Width",
         {RegType::kDword, platform::DwordBytes(120)},
         1,
         {120, -1}},
        {"a position",
         u"Task_Column_Type_Order",
         {RegType::kDword, platform::DwordBytes(0)},
         2,
         {-1, 0}},
        {"a width past any screen",
         u"Task_Column_Size_Width",
         {RegType::kDword, platform::DwordBytes(10001)},
         1,
         {-1, -1}},
        {"a position past the last column",
         u"Task_Column_Name_Order",
         {RegType::kDword, platform::DwordBytes(3)},
         0,
         {-1, -1}},
        {"a width of another type",
         u"Task_Column_Name_Width",
         {RegType::kSz, platform::TextBytes(u"90")},
         0,
         {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each case keeps values apart: the width 120 of the first case would
        // otherwise show up at column 1 in the second.
        testing::TempFolder folder;
        auto store = testing::OpenTestStore(folder.File("registry.db"));
        ASSERT_TRUE(store);
        ASSERT_EQ(store->CreateKey(layout::kRootKey), RegStatus::kOk);
        ASSERT_EQ(store->SetValue(layout::kRootKey, c.name, c.value), RegStatus::kOk);
        const std::vector<ColumnPlace> places =
            LoadColumnPlaces(store.get(), u"Task_Column", kColumns);
        ASSERT_EQ(places.size(), kColumns.size());
        // The other columns are compared too, so a value assigned to the wrong column fails the
        // case.
        for (int i = 0; i < static_cast<int>(places.size()); ++i) {
            const ColumnPlace want = i == c.column ? c.want : ColumnPlace{};
            EXPECT_EQ(places[static_cast<size_t>(i)].width, want.width) << i;
            EXPECT_EQ(places[static_cast<size_t>(i)].position, want.position) << i;
        }
    }
    // A null store is allowed and still gives one place per column, so the result can be indexed
    // by column.
    EXPECT_EQ(LoadColumnPlaces(nullptr, u"Task_Column", kColumns).size(), kColumns.size());
}

TEST(ColumnSettings, SavedPlacesLoadAgainAndUnknownOnesAreNotWritten) {
    testing::TempFolder folder;
    auto store = testing::OpenTestStore(folder.File("registry.db"));
    ASSERT_TRUE(store);
    // Positions 2, 0, 1 differ from the list order, so a load that merely counted columns would
    // fail. The width -1 must come back as -1 although it is not stored.
    const std::vector<ColumnPlace> saved = {{-1, 2}, {80, 0}, {45, 1}};
    ASSERT_EQ(SaveColumnPlaces(*store, u"Task_Column", kColumns, saved), RegStatus::kOk);
    const std::vector<ColumnPlace> loaded = LoadColumnPlaces(store.get(), u"Task_Column", kColumns);
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(loaded[i].width, saved[i].width) << i;
        EXPECT_EQ(loaded[i].position, saved[i].position) << i;
    }
    std::uint32_t value = 0;
    EXPECT_EQ(store->GetDword(layout::kRootKey, u"Task_Column_Name_Width", value),
              RegStatus::kNotFound);
    // The places must match the columns one to one; an empty list for three columns is refused.
    EXPECT_EQ(SaveColumnPlaces(*store, u"Task_Column", kColumns, {}), RegStatus::kInvalidArgument);
}

}  // namespace
}  // namespace tandrel
