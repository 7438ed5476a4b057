// HTTP and FTP downloads: download-add with link lists as the client composes them, and the
// download-start, -stop and -delete acts on their own ids.

#include <gtest/gtest.h>

#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// The body of download-add as the client writes it: each line with its line feed escaped.
std::string AddBody(const std::vector<std::string>& lines, const std::string& folder = "/Download",
                    const std::string& auth = "auth_enabled=false&auth_account=&auth_password=") {
    // The line feed is added before escaping and follows the last line too: "a" and "b" give
    // "a%0Ab%0A".
    std::string url;
    for (const std::string& line : lines)
        url += Escaped(line + "\n");
    // `auth` goes in unescaped, so a caller must pass text that is already form-encoded.
    return "url=" + url + "&save_to=" + Escaped(folder) + "&" + auth;
}

class LinkActsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    // Gives each link task as "TYPE name #id" in list order and leaves out BitTorrent tasks, so
    // one comparison checks type, name, number and order.
    std::vector<std::string> LinkNames() {
        std::vector<std::string> names;
        const Json::Value reply = nas.List();
        for (const Json::Value& task : reply["files"]) {
            if (task["type"].asString() != "BT") {
                names.push_back(task["type"].asString() + " " + task["name"].asString() + " #" +
                                task["id"].asString());
            }
        }
        return names;
    }
    HaulbayHarness nas;
};

TEST_F(LinkActsTest, EveryUsableLineBecomesATask) {
    const Json::Value reply = nas.Downloads(
        "download-add",
        AddBody({"http://mirror.example.org/pub/tool%20kit.tar.gz\r", "ftp://ftp.example.org/a.pdf",
                 "", "not a link", "gopher://old.example.org/x", "HTTP://upper.example.org/x",
                 "https://files.example.com/dir/", "http://"}));
    ASSERT_TRUE(Succeeded(reply)) << reply;
    EXPECT_EQ(reply["count"].asInt(), 3);
    EXPECT_EQ(LinkNames(), (std::vector<std::string>{"HTTP tool kit.tar.gz #1", "FTP a.pdf #2",
                                                     "HTTP index.html #3"}));
}

TEST_F(LinkActsTest, WrappedLinksAreUnwrapped) {
    const Json::Value reply = nas.Downloads(
        "download-add",
        AddBody(
            {"thunder://QUFodHRwOi8vbWlycm9yLmV4YW1wbGUub3JnL3RodW5kZXIuaXNvWlo=",
             "FLASHGET://W0ZMQVNIR0VUXWZ0cDovL2Z0cC5leGFtcGxlLm9yZy9mbGFzaC56aXBbRkxBU0hHRVRd&18",
             "qqdl://aHR0cDovL2ZpbGVzLmV4YW1wbGUuY29tL3EubXA0",
             "thunder://QUFnb3BoZXI6Ly94L3laWg==", "thunder://!!!!"},
            "/Download", "auth_enabled=false&auth_account=&auth_password="));
    ASSERT_TRUE(Succeeded(reply)) << reply;
    EXPECT_EQ(LinkNames(), (std::vector<std::string>{"HTTP thunder.iso #1", "FTP flash.zip #2",
                                                     "HTTP q.mp4 #3"}));
}

// A list without a usable line, an empty list and an auth_enabled that is neither true nor false
// all give 5003, while a folder that does not exist gives 5606. The last check makes sure that
// none of the four left a task behind.
TEST_F(LinkActsTest, ListsWithoutAUsableLineOrAFolderAddNothing) {
    EXPECT_EQ(ErrorCode(nas.Downloads("download-add", AddBody({"not a link", "mailto:x@y"}))),
              5003);
    EXPECT_EQ(ErrorCode(nas.Downloads("download-add", "url=&save_to=%2FDownload")), 5003);
    EXPECT_EQ(ErrorCode(nas.Downloads("download-add",
                                      AddBody({"http://example.org/a"}, "/Download/Missing"))),
              5606);
    EXPECT_EQ(ErrorCode(nas.Downloads("download-add", AddBody({"http://example.org/a"}, "/Download",
                                                              "auth_enabled=maybe"))),
              5003);
    EXPECT_TRUE(LinkNames().empty());
}

TEST_F(LinkActsTest, CredentialsAreTakenButNeverShown) {
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "download-add", AddBody({"ftp://ftp.example.org/private/report.pdf"}, "/Public",
                                "auth_enabled=true&auth_account=carol&auth_password=s3cret"))));
    // The raw reply is searched instead of single fields, so the account and password may not turn
    // up anywhere in it.
    const ProbeReply list =
        nas.nas().Get(std::string(kDownloadsPath) + "?act=torrent-list&sid=" + nas.sid());
    EXPECT_EQ(list.body.find("s3cret"), std::string::npos);
    EXPECT_EQ(list.body.find("carol"), std::string::npos);
}

// Both kinds of task count from 1, so the same id names two tasks and the act decides which is
// meant.
TEST_F(LinkActsTest, LinkIdsAreTheirOwnAndTheDownloadActsUseThem) {
    ASSERT_GT(nas.AddSample("orbital-linux-dvd"), 0);  // BitTorrent id 1
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "download-add", AddBody({"http://example.org/one.bin", "http://example.org/two.bin"}))));
    EXPECT_EQ(nas.FindTask(1, false)["name"].asString(), "one.bin");
    EXPECT_EQ(nas.FindTask(1, true)["name"].asString(), "orbital-linux-7.2-x86_64-dvd.iso");

    // Ids can be given as a list with commas. Link tasks 1 and 2 are paused, while BitTorrent task
    // 1 goes on downloading.
    ASSERT_TRUE(Succeeded(nas.Downloads("download-stop", "id=1,2")));
    EXPECT_EQ(nas.FindTask(1, false)["status"].asString(), "Paused");
    EXPECT_EQ(nas.FindTask(1, true)["status"].asString(), "Downloading");
    ASSERT_TRUE(Succeeded(nas.Downloads("download-start", "id=2")));
    EXPECT_EQ(nas.FindTask(2, false)["status"].asString(), "Downloading");

    // Deleting link 1 must leave BitTorrent task 1 in the list. Link 2 still exists, so the next
    // link gets 3 although 1 is free.
    ASSERT_TRUE(Succeeded(nas.Downloads("download-delete", "id=1&mode=1")));
    EXPECT_TRUE(nas.FindTask(1, false).isNull());
    EXPECT_FALSE(nas.FindTask(1, true).isNull());
    // The next link gets a new number, not a freed one.
    ASSERT_TRUE(
        Succeeded(nas.Downloads("download-add", AddBody({"http://example.org/three.bin"}))));
    EXPECT_EQ(nas.FindTask(3, false)["name"].asString(), "three.bin");
}

// The failure comes with time and not with the act: download-add succeeds, the task shows
// Downloading, and it turns to Error once the clock has moved a second. The manual clock makes
// both states certain to be seen.
TEST_F(LinkActsTest, AnUnreachableHostFailsTheDownload) {
    ASSERT_TRUE(
        Succeeded(nas.Downloads("download-add", AddBody({"http://files.nowhere.invalid/a.zip"}))));
    EXPECT_EQ(nas.FindTask(1, false)["status"].asString(), "Downloading");
    nas.Advance(1);
    EXPECT_EQ(nas.FindTask(1, false)["status"].asString(), "Error");
    // Started again it tries again, and fails again.
    ASSERT_TRUE(Succeeded(nas.Downloads("download-start", "id=1")));
    EXPECT_EQ(nas.FindTask(1, false)["status"].asString(), "Downloading");
    nas.Advance(1);
    EXPECT_EQ(nas.FindTask(1, false)["status"].asString(), "Error");
}

// The limit is for each task and not shared: with 20 set, the HTTP and the FTP task both show 20
// KB/s, where a shared limit would have to split it.
TEST_F(LinkActsTest, ASpeedLimitPerTaskHolds) {
    ASSERT_TRUE(Succeeded(
        nas.Downloads("set-pref", "enable_http_ftp_speed_limit=true&http_ftp_speed_limit=20")));
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "download-add", AddBody({"http://example.org/a.bin", "ftp://example.org/b.bin"}))));
    // The clock has to move first, so that the speeds are read from downloads already under way.
    nas.Advance(3);
    for (const int id : {1, 2}) {
        EXPECT_EQ(nas.FindTask(id, false)["download"].asString(), "20 KB/s") << id;
    }
}

}  // namespace
}  // namespace tandrel::sim::testing
