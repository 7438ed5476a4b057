// How torrents reach the NAS: uploads of .torrent files, magnet and .torrent links, and
// torrent-add with its folder, queue place and file choice, and the refusals on the way.

#include <gtest/gtest.h>

#include "sim/bencode/torrent_maker.h"
#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// The hash has 40 hex digits, and the plus sign in the name stands for a space, so the task is
// listed as "Winter Orchard".
constexpr const char* kMagnet =
    "magnet:?xt=urn:btih:c12fe1c06bba254a9dc9f519b335aa7c1367a88a&dn=Winter+Orchard&tr=udp%3A%2F%"
    "2Ft";

// Adding takes two steps. An upload or torrent-add-url describes the torrent and hands back a
// reference, and torrent-add turns that reference into a listed task.
class TorrentIntakeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    Json::Value AddUrl(const std::string& url) {
        return nas.Downloads("torrent-add-url", "url=" + Escaped(url));
    }
    // The reference is escaped here but the extra text is appended as it is, so it must start with
    // an ampersand and already be escaped.
    Json::Value Add(const std::string& reference, const std::string& extra = "") {
        return nas.Downloads("torrent-add", "torrent=" + Escaped(reference) + extra);
    }
    HaulbayHarness nas;
};

TEST_F(TorrentIntakeTest, TheSampleFilesAreServedAsTorrents) {
    const ProbeReply reply = nas.nas().Get("/sim/torrents/open-movie-collection.torrent");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.contentType, "application/x-bittorrent");
    // A bencoded dictionary opens with "d", and its keys are sorted and carry their length, so a
    // torrent with an announce address begins with "d8:announce".
    EXPECT_EQ(reply.body.rfind("d8:announce", 0), 0u);
    // An unknown name, an empty name, a missing extension and a path that climbs out of the folder
    // all get the same 404.
    for (const char* path : {"/sim/torrents/nothing.torrent", "/sim/torrents/.torrent",
                             "/sim/torrents/open-movie-collection", "/sim/torrents/../nas_state"}) {
        EXPECT_EQ(nas.nas().Get(path).status, 404) << path;
    }
    EXPECT_EQ(nas.nas().Post("/sim/torrents/open-movie-collection.torrent", "").status, 405);
}

TEST_F(TorrentIntakeTest, AnUploadedTorrentIsDescribedWithAReference) {
    const Json::Value reply = nas.Upload(nas.SampleBytes("umi-no-monogatari"), "umi.torrent");
    ASSERT_TRUE(Succeeded(reply)) << reply;
    EXPECT_EQ(reply["name"].asString(),
              "\xE6\xB5\xB7\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E (2020) [1080p]");
    EXPECT_EQ(reply["total_size"].asString(), "1.8 GB");
    ASSERT_EQ(reply["files"].size(), 2u);
    // The file_id is the file's index in the torrent, and it is the number that file_unwanted and
    // file_wanted expect.
    EXPECT_EQ(reply["files"][1]["file_id"].asInt(), 1);
    EXPECT_EQ(reply["files"][1]["file_name"].asString(),
              "\xE5\xAD\x97\xE5\xB9\x95/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.srt");
    EXPECT_EQ(reply["files"][1]["file_size"].asString(), "61.44 KB");
    EXPECT_TRUE(reply["torrent"].isString());
    // Nothing is listed before torrent-add.
    EXPECT_EQ(nas.List()["files"].size(), 0u);
    EXPECT_TRUE(Succeeded(Add(reply["torrent"].asString())));
    EXPECT_EQ(nas.List()["files"].size(), 1u);
}

TEST_F(TorrentIntakeTest, AnythingButATorrentIsRefused) {
    EXPECT_EQ(ErrorCode(nas.Upload("<html>not a torrent</html>")), 5020);
    EXPECT_EQ(ErrorCode(nas.Upload("")), 5020);
    std::string truncated = nas.SampleBytes("orbital-linux-dvd");
    // Half of a real torrent starts correctly but breaks off in the middle, so the whole content
    // has to be parsed before it is accepted.
    truncated.resize(truncated.size() / 2);
    EXPECT_EQ(ErrorCode(nas.Upload(truncated)), 5020);
    // A form post is no upload at all.
    EXPECT_EQ(ErrorCode(nas.nas().PostAct(kUploadPath, "torrent-upload", nas.sid(), "a=b")), 5003);
}

TEST_F(TorrentIntakeTest, AMagnetLinkIsKnownByItsLinkAlone) {
    const Json::Value reply = AddUrl(kMagnet);
    ASSERT_TRUE(Succeeded(reply)) << reply;
    // A magnet link comes back unchanged and then serves as the reference for torrent-add.
    EXPECT_EQ(reply["url"].asString(), kMagnet);
    const Json::Value added = Add(reply["url"].asString(), "&download_dir=%2FDownload");
    ASSERT_TRUE(Succeeded(added)) << added;
    const Json::Value task = nas.FindTask(added["id"].asInt());
    EXPECT_EQ(task["name"].asString(), "Winter Orchard");
    // A magnet link with no hash, or with one of the wrong length, is refused as a bad link with
    // 5021.
    EXPECT_EQ(ErrorCode(AddUrl("magnet:?dn=no+hash")), 5021);
    EXPECT_EQ(ErrorCode(AddUrl("magnet:?xt=urn:btih:123")), 5021);
}

TEST_F(TorrentIntakeTest, TorrentLinksAreFetchedFromNasSimOnly) {
    const Json::Value own = AddUrl(nas.SampleUrl("field-recordings"));
    ASSERT_TRUE(Succeeded(own)) << own;
    EXPECT_EQ(own["name"].asString(), "Field Recordings Vol. 3");
    EXPECT_EQ(own["files"].size(), 13u);
    EXPECT_EQ(own["url"].asString(), nas.SampleUrl("field-recordings"));

    // The port is only known once the NAS runs, so the addresses are put together here. Each one
    // differs from a working link in one respect, such as the host, the port, a user name, the
    // scheme or the path.
    const std::string port = std::to_string(nas.sim().httpPort());
    for (const std::string& url : std::vector<std::string>{
             "http://example.org/sim/torrents/field-recordings.torrent",
             "http://192.0.2.1:" + port + "/sim/torrents/field-recordings.torrent",
             "http://127.0.0.1/sim/torrents/field-recordings.torrent",
             "http://127.0.0.1:1/sim/torrents/field-recordings.torrent",
             "http://user@127.0.0.1:" + port + "/sim/torrents/field-recordings.torrent",
             "ftp://127.0.0.1:" + port + "/sim/torrents/field-recordings.torrent",
             "http://127.0.0.1:" + port + "/sim/torrents/missing.torrent",
             "http://127.0.0.1:" + port + "/portal/apis/login.cgi", "not a link"}) {
        EXPECT_EQ(ErrorCode(AddUrl(url)), 5021) << url;
    }
    // Fetched, but not a torrent.
    EXPECT_EQ(ErrorCode(AddUrl(nas.SampleUrl("broken"))), 5020);
    EXPECT_EQ(ErrorCode(AddUrl("")), 5003);
}

TEST_F(TorrentIntakeTest, TheLinkItselfWorksAsTheReferenceToo) {
    ASSERT_TRUE(Succeeded(AddUrl(nas.SampleUrl("orbital-linux-dvd"))));
    EXPECT_TRUE(Succeeded(Add(nas.SampleUrl("orbital-linux-dvd"))));
}

TEST_F(TorrentIntakeTest, TopOfQueueAndUnwantedFilesAreHonoured) {
    // The check on FindTask(1) further down relies on this task having id 1.
    ASSERT_EQ(nas.AddSample("orbital-linux-dvd"), 1);
    const Json::Value handed = AddUrl(nas.SampleUrl("open-movie-collection"));
    ASSERT_TRUE(Succeeded(handed));
    // The body as the client writes it: escaped pairs, the file list with its trailing comma.
    const Json::Value added = nas.Downloads(
        "torrent-add", "download_dir=%2FDownload&enable_top_queue=true&torrent=" +
                           Escaped(handed["torrent"].asString()) + "&file_unwanted=0,2,");
    ASSERT_TRUE(Succeeded(added)) << added;
    const Json::Value task = nas.FindTask(added["id"].asInt());
    // The new task goes in front and the older one moves to place 2. Without the flag, a new task
    // is listed last.
    EXPECT_EQ(task["position"].asInt(), 1);
    EXPECT_EQ(nas.FindTask(1)["position"].asInt(), 2);
    EXPECT_EQ(task["size"].asString(), "83.28 KB");
    const Json::Value info =
        nas.Downloads("torrent-info", "id=" + std::to_string(added["id"].asInt()));
    EXPECT_FALSE(info["files"][0]["file_wanted"].asBool());
    EXPECT_TRUE(info["files"][1]["file_wanted"].asBool());
}

TEST_F(TorrentIntakeTest, ATorrentIsListedOnce) {
    const Json::Value handed = AddUrl(nas.SampleUrl("orbital-linux-dvd"));
    ASSERT_TRUE(Succeeded(Add(handed["torrent"].asString())));
    // The same reference can be used again without being rejected as unknown; it is the torrent
    // already in the list that gives 5019. That check comes before the one on the folder, since
    // /Nowhere also gives 5019 below and not 5606.
    EXPECT_EQ(ErrorCode(Add(handed["torrent"].asString())), 5019);
    // Uploaded again, it is still the same torrent.
    const Json::Value again = nas.Upload(nas.SampleBytes("orbital-linux-dvd"));
    EXPECT_EQ(ErrorCode(Add(again["torrent"].asString())), 5019);
    // Also into another folder, and also when the folder is wrong.
    EXPECT_EQ(ErrorCode(Add(handed["torrent"].asString(), "&download_dir=%2FNowhere")), 5019);
    EXPECT_EQ(nas.List()["files"].size(), 1u);
}

TEST_F(TorrentIntakeTest, AFullVolumeRefusesWhatDoesNotFit) {
    const Json::Value huge = AddUrl(nas.SampleUrl("deep-space-survey"));
    ASSERT_TRUE(Succeeded(huge));
    EXPECT_EQ(huge["total_size"].asString(), "20000 GB");
    // Describing a torrent that is too large still works. Only torrent-add compares its size with
    // the free room, and answers 5605.
    EXPECT_EQ(ErrorCode(Add(huge["torrent"].asString())), 5605);
    EXPECT_EQ(nas.List()["files"].size(), 0u);
}

TEST(TorrentVolumeTest, TheVolumeFillsWithTheTasksFiles) {
    // The volume size has to be set in the configuration before the NAS starts, which is why this
    // test builds its own harness and does not use the fixture.
    HaulbayHarness nas([](SimConfig& config) { config.volumeBytes = 5000000000; });
    ASSERT_TRUE(nas.ready()) << nas.problem();
    EXPECT_GT(nas.AddSample("orbital-linux-dvd"), 0);  // 4.4 GB of 5
    const Json::Value handed =
        nas.Downloads("torrent-add-url", "url=" + Escaped(nas.SampleUrl("open-movie-collection")));
    const std::string reference = Escaped(handed["torrent"].asString());
    // The DVD image takes 4.4 GB of the 5, so about 0.6 GB is left and 3.35 GB does not fit. No
    // time has passed, so a task claims its full room when it is added. With files 0 and 2 left
    // out, only 83.28 KB is needed.
    EXPECT_EQ(ErrorCode(nas.Downloads("torrent-add", "torrent=" + reference)), 5605);
    // Without the big files it fits.
    EXPECT_TRUE(
        Succeeded(nas.Downloads("torrent-add", "torrent=" + reference + "&file_unwanted=0,2,")));
    // Removing the data frees the room again.
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-remove", "id=1&mode=1")));
    // Task 1 was the DVD image. With its data gone, the 1.8 GB of this sample fit.
    EXPECT_GT(nas.AddSample("umi-no-monogatari"), 0);
}

struct AddCase {
    const char* name;
    std::string body;  // after the torrent pair
    int errorCode;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class TorrentAddRefusalTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(TorrentAddRefusalTest, AddsNothing) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    const Json::Value handed =
        nas.Downloads("torrent-add-url", "url=" + Escaped(nas.SampleUrl("open-movie-collection")));
    // The no_torrent case is picked out by its name and sends its body alone. In the other cases
    // the body follows the reference directly, so the "x" of unknown_reference lengthens the
    // reference into one the NAS never handed out.
    const std::string body =
        std::string(GetParam().name) == "no_torrent"
            ? GetParam().body
            : "torrent=" + Escaped(handed["torrent"].asString()) + GetParam().body;
    EXPECT_EQ(ErrorCode(nas.Downloads("torrent-add", body)), GetParam().errorCode);
    // The refusal must also leave the list empty, with no half-added task behind.
    EXPECT_EQ(nas.List()["files"].size(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, TorrentAddRefusalTest, ::testing::Values(
    AddCase{"no_torrent", "download_dir=%2FDownload&file_unwanted=", 5003},
    AddCase{"unknown_reference", "x", 5022},
    AddCase{"missing_folder", "&download_dir=%2FDownload%2FNew", 5606},
    AddCase{"escaping_folder", "&download_dir=%2FDownload%2F..%2F..%2Fetc", 5606},
    AddCase{"relative_folder", "&download_dir=Download", 5606},
    AddCase{"file_index_past_the_end", "&file_unwanted=4,", 5003},
    AddCase{"file_index_not_a_number", "&file_unwanted=a,", 5003},
    AddCase{"queue_flag_not_a_boolean", "&enable_top_queue=yes", 5003}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(TorrentIntakeTest, AFolderNamedInUtf8IsUsed) {
    // The folder is created first, because torrent-add refuses a missing one with 5606. Its name
    // is sent percent-escaped and must come back in the details as plain UTF-8.
    ASSERT_TRUE(Succeeded(nas.CreateDir("dest_path=%2FDownload&dest_folder=%E6%98%A0%E7%94%BB")));
    const int id =
        nas.AddSample("orbital-linux-dvd", "&download_dir=%2FDownload%2F%E6%98%A0%E7%94%BB");
    ASSERT_GT(id, 0);
    const Json::Value info = nas.Downloads("torrent-info", "id=" + std::to_string(id));
    EXPECT_EQ(info["download_dir"].asString(), "/Download/\xE6\x98\xA0\xE7\x94\xBB");
}

}  // namespace
}  // namespace tandrel::sim::testing
