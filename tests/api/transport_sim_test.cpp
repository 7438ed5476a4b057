// The transfer and the wire format, checked against the simulated NAS over real sockets.

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "api/request/request_kind.h"
#include "core/text/text_codec.h"
#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using K = RequestKind;

// Drives HttpTransfer directly, and NasSession on top of it, against the simulator's loopback
// port. The direct tests build a url with Url() and judge curl's result code, the attempt count or
// the parsed reply; the session tests go through RunRequest and compare the method, query and body
// that the simulator logged. Tests that expect a real session id in the query log in first and
// then clear the log, so that Requests() starts at the request under test.
class TransportSimTest : public SimTest {
  protected:
    std::string Url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(sim_->httpPort()) + pathAndQuery;
    }
};

TEST_F(TransportSimTest, RefusedConnectionIsTriedFourTimes) {
    HttpTransfer transfer;
    transfer.url = Url("/portal/apis/login.cgi?act=login");
    // Asserted, because with connections still accepted the counts below would say nothing about
    // refusals.
    ASSERT_TRUE(sim_->SetAcceptingConnections(false));
    EXPECT_EQ(transfer.PostWithRetry("account=a&password=b"), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(transfer.attempts, 4);
    EXPECT_EQ(transfer.GetWithRetry(), CURLE_COULDNT_CONNECT);
    // The counter runs on across calls of one transfer: 4 for the POST plus 4 for the GET makes 8.
    EXPECT_EQ(transfer.attempts, 8);
}

TEST_F(TransportSimTest, HtmlErrorPageCompletesWithoutJson) {
    HttpTransfer transfer;
    transfer.url = Url("/no/such/script.cgi?act=x");
    // CURLE_OK speaks of the transfer alone, so a 404 page is a success here. Whether a usable
    // reply came has to be read from replyParsed.
    EXPECT_EQ(transfer.Get(), CURLE_OK);
    EXPECT_FALSE(transfer.replyParsed);
    EXPECT_TRUE(transfer.replyJson.isNull());
    EXPECT_NE(transfer.replyBody.find("<title>404"), std::string::npos);
}

TEST_F(TransportSimTest, NasThatNeverAnswersTimesOut) {
    TransferOptions options;
    // One second of silence is allowed and the reply takes four, so the timeout must come first.
    // Bring the two values close together and the result depends on timing.
    options.stallSeconds = 1;
    HttpTransfer transfer(false, options);
    transfer.url = Url("/portal/apis/login.cgi?act=logout&sid=x");
    sim_->SetReplyDelay(std::chrono::seconds(4));
    EXPECT_EQ(transfer.Get(), CURLE_OPERATION_TIMEDOUT);
    // Get() tries once, unlike GetWithRetry() above.
    EXPECT_EQ(transfer.attempts, 1);
}

TEST_F(TransportSimTest, UploadSendsOneFilePart) {
    const auto path = std::filesystem::temp_directory_path() / "tandrel-upload-test.torrent";
    {
        // The inner scope closes the stream, so all bytes are in the file before PostFile reads
        // it.
        std::ofstream file(path, std::ios::binary);
        // The length is given because the text holds a NUL after 19 bytes. Built from the bare
        // literal, the string would end there and an upload cut at the NUL would pass unnoticed.
        file << std::string("d4:infod4:name1:xee\0tail", 24);
    }
    HttpTransfer transfer;
    transfer.url = Url("/apps/haulbay/upload.cgi?act=torrent-upload&sid=x");
    EXPECT_EQ(transfer.PostFile(path.string(), "tandrel-upload-test.torrent",
                                "tandrel-upload-test.torrent"),
              CURLE_OK);
    std::filesystem::remove(path);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // A prefix check: multipart types go on with a boundary parameter that differs between
    // requests.
    EXPECT_EQ(requests[0].contentType.rfind("multipart/form-data", 0), 0u);
    EXPECT_NE(requests[0].body.find("name=\"tandrel-upload-test.torrent\"; "
                                    "filename=\"tandrel-upload-test.torrent\""),
              std::string::npos);
    EXPECT_NE(requests[0].body.find(std::string("d4:infod4:name1:xee\0tail", 24)),
              std::string::npos);
}

struct LoginBodyCase {
    const char* name;
    std::u16string account;
    std::string encodedAccount;
};

class LoginBodyTest : public TransportSimTest,
                      public ::testing::WithParamInterface<LoginBodyCase> {};

TEST_P(LoginBodyTest, AccountIsFormEncodedInTheCodePage) {
    NasSession session;
    NasConnection c = Connection();
    c.account = GetParam().account;
    c.password = u"p w";
    session.SetConnection(c);
    // The result is dropped, since only the bytes sent matter here, not whether the NAS accepts
    // the account.
    session.RunRequest(K::Login, {}, nullptr, false);
    const auto requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].body, "account=" + GetParam().encodedAccount + "&password=p+w");
    EXPECT_EQ(requests[0].query, "act=login");
    EXPECT_EQ(requests[0].method, "POST");
}

// U+00E9 is the single byte E9 in the ANSI code page, hence %E9; as UTF-8 it would be %C3%A9. A
// space turns into a plus sign, so a real plus has to go as %2B to stay distinct.
INSTANTIATE_TEST_SUITE_P(Accounts, LoginBodyTest,
                         ::testing::Values(LoginBodyCase{"ampersand", u"a b&c", "a+b%26c"},
                                           LoginBodyCase{"latin", u"\u00e9", "%E9"},
                                           LoginBodyCase{"plus", u"x+y", "x%2By"}),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(TransportSimTest, BodiesAreUtf8OrAnsiByKind) {
    NasSession session;
    session.SetConnection(Connection());
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    sim_->ClearRequests();
    session.RunRequest(K::SetPref, args::Text{u"dir=\u00e9"}, nullptr, false);       // UTF-8
    session.RunRequest(K::SchedulerSet, args::Text{u"dir=\u00e9"}, nullptr, false);  // ANSI
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].act, "set-pref");
    // The text arrives unescaped in both bodies: U+00E9 is the two bytes C3 A9 in this one and the
    // single byte E9 in the scheduler's.
    EXPECT_EQ(requests[0].body, "dir=\xC3\xA9");
    EXPECT_EQ(requests[1].act, "torrent-scheduler-set");
    EXPECT_EQ(requests[1].body, "dir=\xE9");
    EXPECT_EQ(requests[1].query, "act=torrent-scheduler-set&sid=" + ToUtf8(session.sessionId()));
}

TEST_F(TransportSimTest, TaskListQueryGoesAsUtf8) {
    NasSession session;
    session.SetConnection(Connection());
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    sim_->ClearRequests();
    session.RunRequest(K::TorrentList, args::TaskList{u"\u4e2d&x", u"position", u"asc"}, nullptr,
                       false);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The three UTF-8 bytes of U+4E2D go unescaped, while the ampersand becomes %26; left as it
    // is, it would end the filter and start a parameter named x.
    EXPECT_EQ(requests[0].query, "act=torrent-list&sid=" + ToUtf8(session.sessionId()) +
                                     "&filter=\xE4\xB8\xAD%26x&sortby=position&orderby=asc");
}

}  // namespace
}  // namespace tandrel::testing
