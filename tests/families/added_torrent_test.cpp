/*
 * Checks which fields of AddedTorrentInfo each torrent request fills from its reply. One reply
 * text serves the parameterized cases; the request kind and its parameter decide which members end
 * up in the record. The tests push replies through RunAct on a connected session and then look at
 * the record; the plain tests cover wrong JSON types, a null or foreign output record, and a
 * refused reply.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "api/families/rss_records.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RunAct;

// The first file_size is a text and is expected unchanged; the second is the number 2000 and is
// expected as "2 KB".
const char* kTorrentReply =
    R"({"success":true,"name":"\u00c9t\u00e9 2014","torrent":"ete2014.torrent",
  "total_size":"1.2 GB","download_dir":"/Download","url":"magnet:?xt=urn:btih:abc",
  "files":[{"file_id":0,"file_name":"\u00c9t\u00e9/a.mkv","file_size":"1.2 GB","file_wanted":false},
           {"file_id":1,"file_name":"\u00c9t\u00e9/b.nfo","file_size":2000,"file_wanted":true}]})";

struct AddedCase {
    // Becomes part of the test's name through the lambda at the instantiation, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    RequestKind kind;
    std::u16string parameter;
    AddedTorrentInfo expected;
};

void PrintTo(const AddedCase& c, std::ostream* os) {
    *os << c.name;
}

// The folder stays empty and file 1 stays unwanted, although the reply has "/Download" and a true
// file_wanted for it.
AddedTorrentInfo FromUrlOrUpload() {
    AddedTorrentInfo info;
    info.name = u"\u00c9t\u00e9 2014";
    info.torrent = u"ete2014.torrent";
    info.totalSize = u"1.2 GB";
    info.files = {{0, u"\u00c9t\u00e9/a.mkv", u"1.2 GB", u"", u"", false},
                  {1, u"\u00c9t\u00e9/b.nfo", u"2 KB", u"", u"", false}};
    return info;
}

// The torrent field takes the reply's url member, not its torrent member; size and files stay
// empty although the reply has them.
AddedTorrentInfo FromMagnet() {
    AddedTorrentInfo info;
    info.name = u"\u00c9t\u00e9 2014";
    info.torrent = u"magnet:?xt=urn:btih:abc";
    return info;
}

// Here file_wanted is taken over, so file 1 is true, while the torrent field stays empty.
AddedTorrentInfo FromInfoByText() {
    AddedTorrentInfo info;
    info.name = u"\u00c9t\u00e9 2014";
    info.totalSize = u"1.2 GB";
    info.downloadFolder = u"/Download";
    info.files = {{0, u"\u00c9t\u00e9/a.mkv", u"1.2 GB", u"", u"", false},
                  {1, u"\u00c9t\u00e9/b.nfo", u"2 KB", u"", u"", true}};
    return info;
}

void ExpectSame(const AddedTorrentInfo& got, const AddedTorrentInfo& want) {
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.torrent, want.torrent);
    EXPECT_EQ(got.totalSize, want.totalSize);
    EXPECT_EQ(got.downloadFolder, want.downloadFolder);
    EXPECT_EQ(got.files, want.files);
}

class AddedTorrentTest : public ::testing::TestWithParam<AddedCase> {};

TEST_P(AddedTorrentTest, FillsWhatTheActReads) {
    const AddedCase& c = GetParam();
    auto session = test::ConnectedSession();
    AddedTorrentInfo info;
    // Stale text shows whether the run resets the field: cases that do not read the folder expect
    // it empty afterwards.
    info.downloadFolder = u"left from before";
    RunAct(*session, c.kind,
           ActRun{.reply = kTorrentReply, .output = &info, .args = args::Text{c.parameter}});
    ExpectSame(info, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, AddedTorrentTest, ::testing::Values(
    AddedCase{"magnet_link_reads_url_and_name", RequestKind::TorrentAddUrl,
              u"magnet:?xt=urn:btih:abc&dn=x", FromMagnet()},
    AddedCase{"http_link_reads_the_torrent", RequestKind::TorrentAddUrl,
              u"http://example.test/ete2014.torrent", FromUrlOrUpload()},
    AddedCase{"magnet_check_is_case_sensitive", RequestKind::TorrentAddUrl,
              u"MAGNET:?xt=urn:btih:abc", FromUrlOrUpload()},
    AddedCase{"upload_reads_like_a_link", RequestKind::TorrentUpload, u"", FromUrlOrUpload()},
    AddedCase{"info_by_id_text_adds_folder_and_wanted", RequestKind::TorrentInfoByText, u"42",
              FromInfoByText()}),
    [](const ::testing::TestParamInfo<AddedCase>& p) { return p.param.name; });
// clang-format on

TEST(AddedTorrentTest, WrongTypesGiveEmptyFields) {
    auto session = test::ConnectedSession();
    AddedTorrentInfo info;
    // The second entry of files is the number 7, not an object, yet it still yields a record: two
    // entries in, two default records out.
    RunAct(*session, RequestKind::TorrentAddUrl,
           ActRun{.reply = R"({"success":true,"name":1,"torrent":null,"total_size":-5,
                     "files":[{"file_id":"0","file_name":[],"file_size":true},7]})",
                  .output = &info,
                  .args = args::Text{u"http://example.test/x.torrent"}});
    EXPECT_EQ(info.name, u"");
    EXPECT_EQ(info.torrent, u"");
    EXPECT_EQ(info.totalSize, u"");
    EXPECT_EQ(info.files, (std::vector<TaskFileRecord>(2)));
}

TEST(AddedTorrentTest, NoRecordOrAnotherRecordIsLeftAlone) {
    auto session = test::ConnectedSession();
    auto request = RunAct(*session, RequestKind::TorrentInfoByText,
                          ActRun{.reply = kTorrentReply, .args = args::Text{u"7"}});
    EXPECT_TRUE(request->success);
    // A reply record of another type than this kind fills; it must come back untouched.
    RssFilterList notTheRightRecord;
    RunAct(*session, RequestKind::TorrentInfoByText,
           ActRun{.reply = kTorrentReply, .output = &notTheRightRecord, .args = args::Text{u"7"}});
    EXPECT_TRUE(notTheRightRecord.filters.empty());
}

TEST(AddedTorrentTest, FailedReplyLeavesTheRecord) {
    auto session = test::ConnectedSession();
    AddedTorrentInfo info;
    info.name = u"kept";
    // The refused reply carries a name, so a parse that ignored the refusal would overwrite
    // "kept".
    auto request = RunAct(*session, RequestKind::TorrentUpload,
                          ActRun{R"({"success":false,"name":"x"})", &info});
    EXPECT_FALSE(request->success);
    EXPECT_EQ(info.name, u"kept");
}

}  // namespace
}  // namespace tandrel
