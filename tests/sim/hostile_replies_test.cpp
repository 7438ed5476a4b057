// The hostile replies: what each puts on the wire, that large bodies come in the size asked for,
// and that a dripping reply keeps its pace and ends when the simulator stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>

#include "tests/sim/sim_harness.h"

namespace tandrel::sim::testing {
namespace {

constexpr const char* kAlice = "account=alice&password=wonder+land";

struct HostileCase {
    const char* name;
    FailMode mode;
    int number;
    long status;
    const char* start;  // how the body begins
    const char* end;    // how it ends
    size_t bytes;       // 0: any length; else the body is at most this long and within 4 bytes
    bool json;          // the probe's reader (comments allowed) takes it
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class HostileReplyTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileReplyTest, PutsItsBodyOnTheWire) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    const HostileCase& c = GetParam();
    nas.sim().SetFailure("login", c.mode, c.number);

    const ProbeReply reply = nas.Post(std::string(kLoginPath) + "?act=login", kAlice);
    ASSERT_EQ(reply.result, CURLE_OK);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body.rfind(c.start, 0), 0u) << reply.body.substr(0, 200);
    const std::string end = c.end;
    ASSERT_GE(reply.body.size(), end.size());
    EXPECT_EQ(reply.body.substr(reply.body.size() - end.size()), end);
    if (c.bytes > 0) {
        EXPECT_LE(reply.body.size(), c.bytes);
        EXPECT_GE(reply.body.size() + 4, c.bytes);
    }
    EXPECT_EQ(!ParseJson(reply.body).isNull(), c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HostileReplyTest,
    ::testing::Values(HostileCase{"ManyValues", FailMode::ManyValues, 100000, 200,
                                  "{\"success\":true,", ",0]}", 100000, true},
                      HostileCase{"ManyValuesTolerant", FailMode::ManyValuesTolerant, 100000, 200,
                                  "/*", "{},{}]}", 100000, true},
                      // Larger than one block the simulator writes at a time.
                      HostileCase{"Oversize", FailMode::Oversize, 300000, 200, "{\"success\":true,",
                                  "padding-\"}", 300000, true},
                      HostileCase{"Malformed", FailMode::Malformed, 0, 200, "{\"success\":true,",
                                  "\"size\":", 0, false},
                      HostileCase{"HugeNumber", FailMode::HugeNumber, 0, 200, "{\"success\":true,",
                                  "\"total\":1e999,\"files\":[]}", 0, false},
                      HostileCase{"Redirect", FailMode::Redirect, 0, 302,
                                  "<html><head><title>302 Found</title>", "</html>\n", 0, false}),
    [](const ::testing::TestParamInfo<HostileCase>& p) { return p.param.name; });

TEST(HostileReplyTest, ManyValuesAreTinyValuesThroughout) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetFailure("login", FailMode::ManyValuesTolerant, 200000);
    const ProbeReply reply = nas.Post(std::string(kLoginPath) + "?act=login", kAlice);
    ASSERT_EQ(reply.result, CURLE_OK);
    // Every three bytes of the array an empty object, across the blocks it was written in.
    const size_t values = Count(reply.body, "{},") + 1;
    EXPECT_GE(values * 3, reply.body.size() - 100);
    EXPECT_EQ(Count(reply.body, "{}"), values);
}

TEST(HostileReplyTest, LongNamesAreAHundredThousandTasks) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetFailure("login", FailMode::LongNames, 30'000'000);
    const ProbeReply reply = nas.Post(std::string(kLoginPath) + "?act=login", kAlice);
    ASSERT_EQ(reply.result, CURLE_OK);
    EXPECT_LE(reply.body.size(), 30'000'000u);
    EXPECT_GE(reply.body.size(), 29'000'000u);
    const Json::Value json = ParseJson(reply.body);
    const Json::Value& files = json["files"];
    ASSERT_EQ(files.size(), 100000u);
    EXPECT_EQ(files[0]["id"].asString(), "00000001");
    EXPECT_EQ(files[99998]["id"].asString(), "00099999");
    EXPECT_EQ(files[99999]["id"].asString(), "last");
    EXPECT_GT(files[12345]["name"].asString().size(), 100u);
}

TEST(HostileReplyTest, ADripKeepsItsPace) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetFailure("login", FailMode::Drip, 20);
    ProbeRequest request;
    request.url = nas.Url(std::string(kLoginPath) + "?act=login");
    request.postBody = kAlice;
    request.timeoutMs = 1000;
    const auto start = std::chrono::steady_clock::now();
    const ProbeReply reply = Fetch(request);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply.result, CURLE_OPERATION_TIMEDOUT);
    // Never faster than a byte per 20 ms: at most one byte more than the wait allows.
    const auto most =
        std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() / 20 + 1;
    EXPECT_LE(static_cast<long long>(reply.body.size()), most);
    const std::string sent = "{\"success\":true,\"total\":0,\"files\":[" + std::string(1000, ' ');
    EXPECT_EQ(sent.rfind(reply.body, 0), 0u) << reply.body;
}

TEST(HostileReplyTest, StoppingEndsADrip) {
    std::promise<void> arrived;
    std::once_flag once;
    SimConfig config = StandardConfig();
    config.onRequest = [&](const LoggedRequest&) {
        std::call_once(once, [&] { arrived.set_value(); });
    };
    SimHarness nas(config);
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetFailure("login", FailMode::Drip, 1000);
    ProbeRequest request;
    request.url = nas.Url(std::string(kLoginPath) + "?act=login");
    request.postBody = kAlice;
    request.timeoutMs = 120000;  // a safety net only: the stop must end the reply long before
    auto reply = std::async(std::launch::async, [&request] { return Fetch(request); });
    // Told as the request arrives, before the drip begins.
    arrived.get_future().wait();
    nas.sim().Stop();
    const ProbeReply ended = reply.get();
    EXPECT_NE(ended.result, CURLE_OPERATION_TIMEDOUT);
    EXPECT_NE(ended.result, CURLE_OK);
}

}  // namespace
}  // namespace tandrel::sim::testing
