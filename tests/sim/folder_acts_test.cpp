// The file explorer's folder tree: share folders, one level at a time, and new folders with the
// names a NAS takes and refuses. Nothing here touches a real disk.

#include <gtest/gtest.h>

#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// Drives the file explorer's tree and createdir acts through HaulbayHarness and compares the
// listings as plain texts. Tree receives its node already escaped, as in "%2FDownload", while
// MakeDir takes readable names and escapes them itself. Listings come back under "share_folders"
// for the node of that name and under "datas" for paths. The refusal tables pair bad nodes and bad
// createdir bodies with the exact error code, and a refused createdir must leave the tree as it
// was. Each test has its own simulated NAS, so folders made in one are not seen in another.
class FolderActsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    // Folds name and kind into one text, so a single comparison covers names, order and class: an
    // element with text "Alpha" and cls 2 becomes "Alpha/", while a file keeps its bare name.
    std::vector<std::string> Texts(const Json::Value& array) {
        std::vector<std::string> texts;
        for (const Json::Value& element : array) {
            texts.push_back(element["text"].asString() + (element["cls"].asInt() == 2 ? "/" : ""));
        }
        return texts;
    }
    // The createdir body as the folder chooser writes it: each pair escaped whole.
    Json::Value MakeDir(const std::string& parent, const std::string& name) {
        // Without escaping, a name such as "100% real" would not survive as a form value, since %
        // starts an escape there.
        return nas.CreateDir("dest_path=" + Escaped(parent) + "&dest_folder=" + Escaped(name));
    }
    HaulbayHarness nas;
};

TEST_F(FolderActsTest, TheTopLevelIsTheShareFolders) {
    const Json::Value reply = nas.Tree("share_folders");
    ASSERT_TRUE(Succeeded(reply)) << reply;
    EXPECT_EQ(Texts(reply["share_folders"]),
              (std::vector<std::string>{"Download/", "Multimedia/", "Public/"}));
    EXPECT_FALSE(reply.isMember("datas"));
    EXPECT_EQ(reply["share_folders"][0]["id"].asString(), "/Download");
    // A folder path reads "datas" only.
    const Json::Value below = nas.Tree("%2FDownload");
    ASSERT_TRUE(Succeeded(below)) << below;
    EXPECT_FALSE(below.isMember("share_folders"));
    EXPECT_TRUE(below["datas"].isArray());
    EXPECT_EQ(below["datas"].size(), 0u);
}

TEST_F(FolderActsTest, FoldersComeFirstThenFilesWithClassOne) {
    // zeta is made before Alpha, so the listing cannot simply follow the order of creation. The
    // ISO file would sort before zeta by name, and its last place shows that folders go first.
    ASSERT_TRUE(Succeeded(MakeDir("/Download", "zeta")));
    ASSERT_TRUE(Succeeded(MakeDir("/Download", "Alpha")));
    ASSERT_GT(nas.AddSample("orbital-linux-dvd"), 0);
    ASSERT_GT(nas.AddSample("open-movie-collection"), 0);
    const Json::Value reply = nas.Tree("%2FDownload");
    EXPECT_EQ(Texts(reply["datas"]),
              (std::vector<std::string>{"Alpha/", "Open Movie Collection/", "zeta/",
                                        "orbital-linux-7.2-x86_64-dvd.iso"}));
    const Json::Value& file = reply["datas"][3];
    EXPECT_EQ(file["cls"].asInt(), 1);
    // More than 32 bits can hold, hence asUInt64.
    EXPECT_EQ(file["size"].asUInt64(), 4400000000u);
    EXPECT_EQ(Texts(nas.Tree("%2FDownload%2FOpen%20Movie%20Collection")["datas"]),
              (std::vector<std::string>{"Lakeside (2019)/", "Paper Boats (2021)/", "README.txt"}));
}

TEST_F(FolderActsTest, NewFoldersAppearWhereTheyWereMade) {
    ASSERT_TRUE(Succeeded(MakeDir("/Public", "Films 2014")));
    // Relies on the folder made one line earlier, because createdir does not make missing parents.
    ASSERT_TRUE(Succeeded(MakeDir("/Public/Films 2014", "\xE6\x98\xA0\xE7\x94\xBB")));
    ASSERT_TRUE(Succeeded(MakeDir("/Public/Films 2014", "100% real")));
    // Names differ by case: both are kept.
    ASSERT_TRUE(Succeeded(MakeDir("/Public", "films 2014")));
    // The new folders lie inside a share and must not show up as shares themselves.
    EXPECT_EQ(Texts(nas.Tree("share_folders")["share_folders"]),
              (std::vector<std::string>{"Download/", "Multimedia/", "Public/"}));
    EXPECT_EQ(Texts(nas.Tree("%2FPublic")["datas"]),
              (std::vector<std::string>{"Films 2014/", "films 2014/"}));
    EXPECT_EQ(Texts(nas.Tree("%2FPublic%2FFilms%202014")["datas"]),
              (std::vector<std::string>{"100% real/", "\xE6\x98\xA0\xE7\x94\xBB/"}));
    // A single slash at the end of a node is accepted and names the same folder, unlike the double
    // slash refused below.
    EXPECT_EQ(nas.Tree("%2FPublic%2FFilms%202014%2F")["datas"].size(), 2u);
}

// The node is sent as written, so it has to be escaped already. In the table 5003 goes with paths
// of a wrong form and 5606 with well-formed paths that lead to no folder. Share names are matched
// by case, so "/download" is unknown.
struct TreeRefusal {
    const char* name;
    const char* node;
    int errorCode;
};

void PrintTo(const TreeRefusal& c, std::ostream* os) {
    *os << c.name;
}

class TreeRefusalTest : public ::testing::TestWithParam<TreeRefusal> {};

// A path with .. is turned down for its form and not resolved first, or parent_step would report
// 5606 like any other unknown folder.
TEST_P(TreeRefusalTest, IsRefused) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    EXPECT_EQ(ErrorCode(nas.Tree(GetParam().node)), GetParam().errorCode);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Nodes, TreeRefusalTest, ::testing::Values(
    TreeRefusal{"empty", "", 5003},
    TreeRefusal{"relative", "Download", 5003},
    TreeRefusal{"parent_step", "%2FDownload%2F..%2F..%2Fetc", 5003},
    TreeRefusal{"dot_step", "%2FDownload%2F.", 5003},
    TreeRefusal{"double_slash", "%2F%2FDownload", 5003},
    TreeRefusal{"unknown_share", "%2Fetc", 5606},
    TreeRefusal{"unknown_folder", "%2FDownload%2FNone", 5606},
    TreeRefusal{"share_in_other_case", "%2Fdownload", 5606}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(FolderActsTest, TheRootListsTheSharesAsData) {
    // The escaped root gives the same three shares as "share_folders", but as "datas", like any
    // other path.
    EXPECT_EQ(Texts(nas.Tree("%2F")["datas"]),
              (std::vector<std::string>{"Download/", "Multimedia/", "Public/"}));
}

TEST_F(FolderActsTest, AFileIsNoFolder) {
    ASSERT_GT(nas.AddSample("orbital-linux-dvd"), 0);
    EXPECT_EQ(ErrorCode(nas.Tree("%2FDownload%2Forbital-linux-7.2-x86_64-dvd.iso")), 5606);
    // As a parent the file counts as a missing folder, but as a new name it counts as taken, so
    // files and folders share one set of names.
    EXPECT_EQ(ErrorCode(MakeDir("/Download/orbital-linux-7.2-x86_64-dvd.iso", "x")), 5606);
    EXPECT_EQ(ErrorCode(MakeDir("/Download", "orbital-linux-7.2-x86_64-dvd.iso")), 5610);
}

// Parent and folder are kept readable and escaped when sent. The codes tell the causes apart: 5610
// for a name already there, 5611 for a name not allowed, 5606 for a missing parent and 5003 for a
// parent that is malformed or the root.
struct MakeRefusal {
    const char* name;
    std::string parent;
    std::string folder;
    int errorCode;
};

void PrintTo(const MakeRefusal& c, std::ostream* os) {
    *os << c.name;
}

class MakeDirRefusalTest : public ::testing::TestWithParam<MakeRefusal> {};

TEST_P(MakeDirRefusalTest, MakesNothing) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    // Has to come before the first listing: it provides the name for the "taken" case and is part
    // of the state that must stay unchanged.
    ASSERT_TRUE(Succeeded(nas.CreateDir("dest_path=%2FDownload&dest_folder=Taken")));
    const Json::Value before = nas.Tree("%2FDownload");
    const Json::Value reply = nas.CreateDir("dest_path=" + Escaped(GetParam().parent) +
                                            "&dest_folder=" + Escaped(GetParam().folder));
    EXPECT_EQ(ErrorCode(reply), GetParam().errorCode) << reply;
    // Compares the whole reply, so an added, lost or altered entry would be noticed.
    EXPECT_EQ(nas.Tree("%2FDownload"), before);
    // A folder made in the root would appear as a fourth share and not under /Download, so the
    // shares are counted too.
    EXPECT_EQ(nas.Tree("share_folders")["share_folders"].size(), 3u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, MakeDirRefusalTest, ::testing::Values(
    MakeRefusal{"taken", "/Download", "Taken", 5610},
    MakeRefusal{"empty_name", "/Download", "", 5611},
    MakeRefusal{"dot", "/Download", ".", 5611},
    MakeRefusal{"dot_dot", "/Download", "..", 5611},
    MakeRefusal{"slash", "/Download", "a/b", 5611},
    MakeRefusal{"backslash", "/Download", "a\\b", 5611},
    MakeRefusal{"question_mark", "/Download", "what?", 5611},
    MakeRefusal{"line_feed", "/Download", "a\nb", 5611},
    MakeRefusal{"too_long", "/Download", std::string(256, 'n'), 5611},
    MakeRefusal{"missing_parent", "/Download/None", "x", 5606},
    MakeRefusal{"escaping_parent", "/Download/..", "x", 5003},
    MakeRefusal{"new_share", "/", "Share", 5003},
    MakeRefusal{"relative_parent", "Download", "x", 5003}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(FolderActsTest, TheExplorerWorksWithoutHaulbay) {
    // Called only after SetUp has found the harness ready, so the start is a normal one and the
    // explorer acts are tried afterwards.
    nas.sim().SetHaulbay(false, false);
    EXPECT_TRUE(Succeeded(nas.Tree("share_folders")));
    EXPECT_TRUE(Succeeded(MakeDir("/Public", "x")));
}

}  // namespace
}  // namespace tandrel::sim::testing
