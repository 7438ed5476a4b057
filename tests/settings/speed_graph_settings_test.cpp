// The Speed tab's span: kept, and only the offered spans taken.
#include "core/settings/speed_graph_settings.h"

#include <gtest/gtest.h>

#include "core/settings/registry_layout.h"
#include "tests/registry/store_test_support.h"

namespace tandrel {
namespace {

using platform::RegStatus;
using platform::RegType;
using platform::RegValue;

// Saves spans to a registry store file in a temporary folder and checks what loading gives back,
// including when the stored value is missing, of another type or outside the offered spans. Each
// loop pass works in a folder of its own, so no value carries over from one case to the next.
TEST(SpeedGraphSettings, TheChosenSpanIsKept) {
    for (const std::uint32_t minutes : kSpeedGraphSpans) {
        testing::TempFolder folder;
        {
            // This store goes out of scope before the file is opened again, so the span compared
            // below has to come from the file.
            auto store = testing::OpenTestStore(folder.File("registry.db"));
            ASSERT_TRUE(store);
            ASSERT_EQ(SaveSpeedGraphSpan(store.get(), minutes), RegStatus::kOk);
        }
        // Read again from a store opened anew, as at the next start.
        auto store = testing::OpenTestStore(folder.File("registry.db"));
        EXPECT_EQ(LoadSpeedGraphSpan(store.get()), minutes);
    }
}

TEST(SpeedGraphSettings, OnlyOfferedSpansAreTaken) {
    struct Case {
        const char* what;
        RegValue value;
    } cases[] = {
        {"a span not offered", {RegType::kDword, platform::DwordBytes(7)}},
        {"zero", {RegType::kDword, platform::DwordBytes(0)}},
        {"a text", {RegType::kSz, platform::TextBytes(u"5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder folder;
        auto store = testing::OpenTestStore(folder.File("registry.db"));
        ASSERT_TRUE(store);
        ASSERT_EQ(store->CreateKey(reg_layout::kRootKey), RegStatus::kOk);
        // Written past SaveSpeedGraphSpan, which refuses a span such as 6. The name must be the
        // one the loader reads: under another name the default would come back merely because
        // nothing was found.
        ASSERT_EQ(store->SetValue(reg_layout::kRootKey, u"Speed_Graph_Span", c.value),
                  RegStatus::kOk);
        EXPECT_EQ(LoadSpeedGraphSpan(store.get()), kDefaultSpeedGraphSpan);
    }
    testing::TempFolder folder;
    auto store = testing::OpenTestStore(folder.File("registry.db"));
    EXPECT_EQ(LoadSpeedGraphSpan(store.get()), kDefaultSpeedGraphSpan);
    EXPECT_EQ(LoadSpeedGraphSpan(nullptr), kDefaultSpeedGraphSpan);
    EXPECT_EQ(SaveSpeedGraphSpan(store.get(), 6), RegStatus::kInvalidArgument);
    EXPECT_EQ(LoadSpeedGraphSpan(store.get()), kDefaultSpeedGraphSpan);
}

}  // namespace
}  // namespace tandrel
