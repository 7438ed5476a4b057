/*
 * Checks how a folder listing reply becomes the session's folder records. The requested node
 * decides which array is read: share_folders for the top level, datas for any other node. The
 * listing lives in the session rather than in an output record, so the tests read it back through
 * session.records().
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RunAct;

// Works on a copy of the listing and keeps the reply's order, which the comparisons depend on.
std::vector<std::u16string> Names(const NasSession& session) {
    std::vector<std::u16string> names;
    for (const FolderNode& node : session.records().folders().Copy().folders) {
        names.push_back(node.name);
    }
    return names;
}

const char* kBothArrays = R"({"success":true,
  "share_folders":[{"text":"Download","cls":2},{"text":"Public","cls":2}],
  "datas":[{"text":"Movies","cls":2},{"text":"notes.txt","cls":1},{"text":"\u65e5\u672c\u8a9e","cls":2}]})";

struct TreeCase {
    const char* name;
    // Matched exactly: "share_folders" reads the share_folders array, while "share_folders/" with
    // a slash reads datas.
    std::u16string node;
    std::string reply;
    std::vector<std::u16string> folders;
};

void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderTreeTest : public ::testing::TestWithParam<TreeCase> {};

// An entry counts as a folder only when cls is the number 2: 2.0 passes, while "2", 1, a missing
// cls or a bare 7 is skipped. A folder without text is kept with an empty name.
TEST_P(FolderTreeTest, ListsTheFoldersOfTheNode) {
    const TreeCase& c = GetParam();
    auto session = test::ConnectedSession();
    EXPECT_TRUE(RunAct(*session, RequestKind::GetTree,
                       ActRun{.reply = c.reply, .args = args::FolderNode{c.node}})
                    ->success);
    EXPECT_EQ(Names(*session), c.folders);
    // The node is stored with the listing, even when the listing is empty.
    EXPECT_EQ(session->records().folders().Copy().node, c.node);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FolderTreeTest, ::testing::Values(
    TreeCase{"top_level_reads_share_folders", u"share_folders", kBothArrays,
             {u"Download", u"Public"}},
    TreeCase{"folder_reads_datas_files_skipped", u"/Download", kBothArrays,
             {u"Movies", u"\u65e5\u672c\u8a9e"}},
    TreeCase{"node_name_is_exact", u"share_folders/", kBothArrays,
             {u"Movies", u"\u65e5\u672c\u8a9e"}},
    TreeCase{"missing_text_gives_empty_name_missing_cls_skipped", u"/x",
             R"({"success":true,"datas":[{"cls":2},{"text":"a"},{"text":"b","cls":"2"},{"text":"c","cls":2.0},7]})",
             {u"", u"c"}},
    TreeCase{"no_array", u"/x", R"({"success":true,"datas":{"text":"a","cls":2}})", {}}),
    [](const ::testing::TestParamInfo<TreeCase>& p) { return p.param.name; });
// clang-format on

TEST(FolderTreeTest, ANewListingReplacesTheOldAndAFailureKeepsIt) {
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::GetTree,
           ActRun{.reply = kBothArrays, .args = args::FolderNode{u"share_folders"}});
    RunAct(
        *session, RequestKind::GetTree,
        ActRun{.reply = R"({"success":false,"datas":[]})", .args = args::FolderNode{u"/Public"}});
    EXPECT_EQ(Names(*session), (std::vector<std::u16string>{u"Download", u"Public"}));
    // A successful empty listing does replace the old one, unlike the refused reply before it.
    RunAct(*session, RequestKind::GetTree,
           ActRun{.reply = R"({"success":true,"datas":[]})", .args = args::FolderNode{u"/Public"}});
    EXPECT_TRUE(Names(*session).empty());
}

}  // namespace
}  // namespace tandrel
