// What every Haulbay act checks first: the application, the account's right, the session; how
// bodies in the two encodings are read; and that failure switches still win over the acts.

#include <gtest/gtest.h>

#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// GoogleTest builds a new fixture for each test, so switches, rights and tasks set in one test do
// not reach the next. A failed assertion in SetUp skips the test body.
class HaulbayGateTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    HaulbayHarness nas;
};

// Installed but disabled must look the same as not installed: status 404 with an HTML page, not a
// JSON error.
TEST_F(HaulbayGateTest, WithoutTheApplicationItsScriptsAreNotThere) {
    const std::pair<const char*, const char*> acts[] = {{kDownloadsPath, "get-pref"},
                                                        {kSearchPath, "torrent-search-index"},
                                                        {kUploadPath, "torrent-upload"}};
    for (const auto& [installed, enabled] : {std::pair{false, false}, std::pair{true, false}}) {
        nas.sim().SetHaulbay(installed, enabled);
        for (const auto& [path, act] : acts) {
            // The request carries a valid session id, so the 404 can only come from the state of
            // the application.
            const ProbeReply reply =
                nas.nas().Post(std::string(path) + "?act=" + act + "&sid=" + nas.sid(), "");
            EXPECT_EQ(reply.status, 404) << act << reply.body;
            EXPECT_NE(reply.body.find("<title>404 "), std::string::npos) << reply.body;
        }
    }
    // The same session id works again at once, so switching the application off and on does not
    // end the session.
    nas.sim().SetHaulbay(true, true);
    EXPECT_TRUE(Succeeded(nas.Downloads("get-pref", "")));
}

// The right is looked up on each call rather than at login: alice stays logged in while it is
// taken away and given back, and the answers follow.
TEST_F(HaulbayGateTest, AnAccountWithoutTheRightIsRefused) {
    nas.sim().SetAccountRight("alice", false);
    EXPECT_EQ(ErrorCode(nas.Downloads("get-pref", "")), 5301);
    EXPECT_EQ(ErrorCode(nas.List()), 5301);
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-index", "")), 5301);
    nas.sim().SetAccountRight("alice", true);
    EXPECT_TRUE(Succeeded(nas.List()));
}

// With the application off, a call without a session still gets 5000 and not the 404 of the test
// above, which fixes the order of the two checks. An empty id and an unknown one are answered
// alike.
TEST_F(HaulbayGateTest, ASessionComesBeforeEverything) {
    nas.sim().SetHaulbay(false, false);
    EXPECT_EQ(ErrorCode(nas.nas().PostAct(kDownloadsPath, "get-pref", "", "")), 5000);
    EXPECT_EQ(ErrorCode(nas.nas().PostAct(kExplorerPath, "createdir", "bad", "")), 5000);
}

// The same letter arrives as C3 A9 in one act and as the single byte E9 in the other, and both
// must name the folder made by createdir.
TEST_F(HaulbayGateTest, WindowsCodePageBodiesAndUtf8BodiesMeanTheSameFolder) {
    ASSERT_TRUE(Succeeded(nas.CreateDir("dest_path=%2FDownload&dest_folder=Caf%C3%A9")));
    // torrent-add sends UTF-8 ...
    const int id = nas.AddSample("orbital-linux-dvd", "&download_dir=%2FDownload%2FCaf%C3%A9");
    ASSERT_GT(id, 0);
    const std::string key = "id=" + std::to_string(id);
    EXPECT_EQ(nas.Downloads("torrent-info", key)["download_dir"].asString(),
              "/Download/Caf\xC3\xA9");
    // ... torrent-set the Western code page.
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-set", key + "&download_dir=%2FDownload")));
    // The call before this one moved the task to /Download, so the last check cannot pass on the
    // folder left over from torrent-add.
    ASSERT_TRUE(
        Succeeded(nas.Downloads("torrent-set", key + "&download_dir=%2FDownload%2FCaf%E9")));
    EXPECT_EQ(nas.Downloads("torrent-info", key)["download_dir"].asString(),
              "/Download/Caf\xC3\xA9");
}

// FF cannot start a UTF-8 sequence and C3 lacks its second byte, so each becomes one U+FFFD,
// written EF BF BD; the two are not merged.
TEST_F(HaulbayGateTest, BrokenUtf8IsStoredAsReplacementCharacters) {
    const ProbeReply reply =
        nas.nas().Post(std::string(kDownloadsPath) + "?act=rss-feed-add&sid=" + nas.sid(),
                       "title=bad%FF%C3&url=http://x.example.org/");
    ASSERT_TRUE(Succeeded(ParseJson(reply.body))) << reply.body;
    const Json::Value feeds = nas.Downloads("rss-feed-list", "");
    ASSERT_FALSE(feeds.isNull());
    EXPECT_EQ(feeds["items"][0]["title"].asString(), "bad\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(HaulbayGateTest, FailureSwitchesStillWin) {
    ASSERT_GT(nas.AddSample("orbital-linux-dvd"), 0);
    nas.sim().SetFailure("torrent-start", FailMode::Fail);
    // The raw body is compared because this mode sends no error_code at all, which ErrorCode would
    // report as 0.
    EXPECT_EQ(nas.nas()
                  .Post(std::string(kDownloadsPath) + "?act=torrent-start&sid=" + nas.sid(), "id=1")
                  .body,
              R"({"success":false})");
    nas.sim().SetFailure("torrent-add", FailMode::FailWithCode, 5605);
    // torrent-add-url still works while torrent-add is set to fail, since a switch belongs to one
    // act name.
    const Json::Value handed =
        nas.Downloads("torrent-add-url", "url=" + Escaped(nas.SampleUrl("field-recordings")));
    EXPECT_EQ(
        ErrorCode(nas.Downloads("torrent-add", "torrent=" + Escaped(handed["torrent"].asString()))),
        5605);
    // One entry is left, the sample added at the start, so the failed torrent-add created no task.
    EXPECT_EQ(nas.List()["files"].size(), 1u);
    nas.sim().ClearFailures();
    EXPECT_TRUE(Succeeded(nas.Downloads("torrent-start", "id=1")));
}

// Each call has a valid session and an act that exists under the other method, so 5002 is about
// the method alone. The two reading acts want GET, torrent-start wants POST.
TEST_F(HaulbayGateTest, TheWrongMethodIsRefusedBeforeTheAct) {
    EXPECT_EQ(ErrorCode(nas.nas().PostAct(kDownloadsPath, "torrent-list", nas.sid(), "")), 5002);
    EXPECT_EQ(ErrorCode(nas.nas().GetAct(kDownloadsPath, "torrent-start", nas.sid())), 5002);
    EXPECT_EQ(ErrorCode(nas.nas().PostAct(kExplorerPath, "get_tree", nas.sid(), "node=%2F")), 5002);
}

}  // namespace
}  // namespace tandrel::sim::testing
