// The request log: what arrived, byte for byte, whatever the act did with it.

#include <gtest/gtest.h>

#include <thread>

#include "tests/sim/sim_harness.h"

namespace tandrel::sim::testing {
namespace {

// Sends requests to a simulator in the same process and compares its log with what was sent. Each
// test gets a fresh harness, so the log starts empty and entries can be checked by index. Requests
// go through the harness's helpers, or through Fetch where the exact URL, body or content type
// matters. The log is read after the replies have come back. The last test uses the onRequest
// callback instead of the log.
class RequestLogTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(nas.started()) << nas.startError(); }
    SimHarness nas;
};

TEST_F(RequestLogTest, KeepsQueryAndBodyExactlyAsSent) {
    // The length of 28 is given because the text holds a zero byte, where a plain C string would
    // end: 25 characters up to "password=" and three raw bytes. "%zz" is no valid escape and must
    // survive too.
    const std::string body = std::string("account=a+b%26c&password=\xE9\0\xFF", 28) + "%zz";
    ProbeRequest request;
    request.url = nas.Url("/portal/apis/login.cgi?act=login&x=%41%2b+y&empty=&&z");
    request.postBody = body;
    Fetch(request);

    const std::vector<LoggedRequest> log = nas.sim().Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].https);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/portal/apis/login.cgi");
    EXPECT_EQ(log[0].act, "login");
    EXPECT_EQ(log[0].query, "act=login&x=%41%2b+y&empty=&&z");
    EXPECT_EQ(log[0].body, body);
    EXPECT_EQ(log[0].contentType, "application/x-www-form-urlencoded");
}

TEST_F(RequestLogTest, RecordsEveryKindOfRequestInOrder) {
    // Neither a path that leads nowhere nor a sid that no login gave out keeps a request out of
    // the log.
    nas.Get("/nowhere?act=x");
    nas.Post("/apps/haulbay/btdlm.cgi?act=torrent-start&sid=bad", "id=1");
    ProbeRequest https;  // no HTTPS listener here: refused, so not logged
    https.url = "https://127.0.0.1:1/portal/apis/login.cgi?act=login";
    Fetch(https);
    nas.Get("/portal/apis/login.cgi?act=logout&sid=abc");

    const std::vector<LoggedRequest> log = nas.sim().Requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].path, "/nowhere");
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].body, "");
    EXPECT_EQ(log[1].act, "torrent-start");
    EXPECT_EQ(log[1].body, "id=1");
    EXPECT_EQ(log[2].act, "logout");
    EXPECT_EQ(log[2].query, "act=logout&sid=abc");
    EXPECT_EQ(log[2].contentType, "");
}

TEST_F(RequestLogTest, TheActIsDecodedTheRestIsNot) {
    // %6F is "o", so the act reads "logout" while the query keeps the escape. The act is also
    // found behind another parameter.
    nas.Get("/portal/apis/login.cgi?sid=1&act=log%6Fut");
    ASSERT_EQ(nas.sim().Requests().size(), 1u);
    EXPECT_EQ(nas.sim().Requests()[0].act, "logout");
    EXPECT_EQ(nas.sim().Requests()[0].query, "sid=1&act=log%6Fut");
}

TEST_F(RequestLogTest, KeepsAMultipartBodyWhole) {
    // The file part holds a zero byte, hence the explicit length: 11 characters of "d8:announce"
    // and two raw bytes make 13.
    const std::string body =
        "--XyZ\r\nContent-Disposition: form-data; name=\"A~1.TOR\"; filename=\"A~1.TOR\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string("d8:announce\0\xE9", 13) + "\r\n--XyZ--\r\n";
    ProbeRequest request;
    request.url = nas.Url("/apps/haulbay/upload.cgi?act=torrent-upload&sid=1");
    request.postBody = body;
    request.contentType = "multipart/form-data; boundary=XyZ";
    Fetch(request);
    ASSERT_EQ(nas.sim().Requests().size(), 1u);
    EXPECT_EQ(nas.sim().Requests()[0].body, body);
    EXPECT_EQ(nas.sim().Requests()[0].contentType, "multipart/form-data; boundary=XyZ");
}

TEST_F(RequestLogTest, KeepsALargeFormBodyWhole) {
    std::string body = "url=";
    body.append(100000, 'a');
    const ProbeReply reply = nas.Post("/apps/haulbay/btdlm.cgi?act=torrent-add-url&sid=1", body);
    EXPECT_EQ(reply.status, 200);
    ASSERT_EQ(nas.sim().Requests().size(), 1u);
    EXPECT_EQ(nas.sim().Requests()[0].body, body);
}

TEST_F(RequestLogTest, ClearingEmptiesTheLog) {
    nas.Get("/a");
    nas.sim().ClearRequests();
    EXPECT_TRUE(nas.sim().Requests().empty());
    // The log goes on recording after it was cleared, and the next request is entry 0 again.
    nas.Get("/b");
    ASSERT_EQ(nas.sim().Requests().size(), 1u);
    EXPECT_EQ(nas.sim().Requests()[0].path, "/b");
}

TEST_F(RequestLogTest, ConcurrentRequestsAreAllRecorded) {
    constexpr int kThreads = 8;
    constexpr int kEach = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                nas.Post("/portal/apis/login.cgi?act=login",
                         "account=t" + std::to_string(t) + "&password=" + std::to_string(i));
            }
        });
    }
    for (std::thread& thread : threads) {
        // After the joins every Post has returned, so all 8 * 5 = 40 requests must be in the log.
        thread.join();
    }
    EXPECT_EQ(nas.sim().Requests().size(), static_cast<size_t>(kThreads * kEach));
}

TEST(RequestObserverTest, IsToldOfEachRequestBeforeTheReply) {
    // mutex and seen are declared before the harness and so outlive it; the callback holds
    // references to both.
    std::mutex mutex;
    std::vector<std::string> seen;
    SimConfig config = StandardConfig();
    config.onRequest = [&](const LoggedRequest& request) {
        std::lock_guard lock(mutex);
        seen.push_back(request.method + " " + request.act);
    };
    SimHarness nas(config);
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.Login("account=alice&password=wonder+land");
    nas.GetAct(kLoginPath, "logout", "x");
    // Locked only after both replies are in. Held during a request, the lock would block the
    // callback, and with it the reply.
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, (std::vector<std::string>{"POST login", "GET logout"}));
}

}  // namespace
}  // namespace tandrel::sim::testing
