/*
 * Checks that LoadText returns the exact English text for ids given as named constants or plain
 * numbers, and an empty text for an id that has none.
 */
#include "core/strings/string_table.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(StringTableTest, GivesTheEnglishTexts) {
    EXPECT_EQ(LoadText(text_id::kAppTitle), u"Tandrel");
    EXPECT_EQ(LoadText(220), u"Could not login. Please check username and password.");
    EXPECT_EQ(LoadText(311), u"Destination data volume full");
    EXPECT_EQ(LoadText(text_id::kCannotOpenDeviceOrFile),
              u"The system cannot open the device or file specified.");
}

TEST(StringTableTest, UnknownIdGivesEmptyText) {
    EXPECT_TRUE(LoadText(424242).empty());
}

}  // namespace
}  // namespace tandrel
