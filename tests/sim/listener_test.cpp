// Listening: loopback only, refusing and accepting again on the same ports, held replies.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "sim/certificates.h"
#include "tests/sim/case_label.h"
#include "tests/sim/sim_harness.h"

namespace tandrel::sim::testing {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;

// Runs the simulator in-process and checks its listeners from outside, through real HTTP requests
// whose outcome is read as a curl result code. Most tests start a SimHarness, change the
// simulator's state through sim(), then call LoginOver to see whether a client connects, waits or
// gets its answer. The tests on held replies set an hour-long delay, send the login from a second
// thread and wait for it to appear in the request log before acting. They must then end the delay
// or stop the simulator before collecting the client's result.
constexpr const char* kLoginQuery = "/portal/apis/login.cgi?act=login";
constexpr const char* kAlice = "account=alice&password=wonder+land";

// Port 0 asks for any free port, so the real number has to be read back through httpsPort() after
// the start. The standard configuration leaves HTTPS off.
SimConfig WithHttps() {
    SimConfig config = StandardConfig();
    config.httpsPort = 0;
    return config;
}

ProbeReply LoginOver(SimHarness& nas, bool https, long timeoutMs = 0) {
    ProbeRequest request;
    request.url = nas.Url(kLoginQuery, https);
    request.postBody = kAlice;
    request.verifyPeer = false;  // the certificate is not what these tests are about
    request.timeoutMs = timeoutMs;
    return Fetch(request);
}

struct BindCase {
    const char* address;
    bool allowed;
};

void PrintTo(const BindCase& c, std::ostream* os) {
    *os << CaseLabel(c.address) << (c.allowed ? "_allowed" : "_refused");
}

class BindAddressTest : public ::testing::TestWithParam<BindCase> {};

// A refusal must mention "loopback", which tells a rejected address apart from one that merely
// failed to bind. The port stays at -1 after such a failed start.
TEST_P(BindAddressTest, ListensOnLoopbackOnly) {
    SimConfig config = StandardConfig();
    config.bindAddress = GetParam().address;
    NasSimulator sim(config);
    std::string error;
    EXPECT_EQ(sim.Start(&error), GetParam().allowed) << error;
    if (!GetParam().allowed) {
        EXPECT_NE(error.find("loopback"), std::string::npos) << error;
        EXPECT_EQ(sim.httpPort(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, BindAddressTest,
                         ::testing::Values(BindCase{"127.0.0.1", true}, BindCase{"127.0.0.2", true},
                                           BindCase{"0.0.0.0", false}, BindCase{"::", false},
                                           BindCase{"10.0.0.1", false},
                                           BindCase{"localhost", false}, BindCase{"", false},
                                           BindCase{"128.0.0.1", false},
                                           BindCase{"::ffff:127.0.0.1", false}));

TEST(ListenerTest, ServesOnIpv6LoopbackWhenTheMachineHasIt) {
    SimConfig config = StandardConfig();
    config.bindAddress = "::1";
    NasSimulator sim(config);
    std::string error;
    if (!sim.Start(&error)) {
        GTEST_SKIP() << "no IPv6 loopback here: " << error;
    }
    ProbeRequest request;
    // An IPv6 address needs square brackets in a URL, or its colons could not be told from the one
    // before the port.
    request.url = "http://[::1]:" + std::to_string(sim.httpPort()) + kLoginQuery;
    request.postBody = kAlice;
    const ProbeReply reply = Fetch(request);
    EXPECT_EQ(reply.result, CURLE_OK);
    EXPECT_TRUE(ParseJson(reply.body).get("success", false).asBool()) << reply.body;
}

TEST(ListenerTest, StartFailsWhenThePortIsTaken) {
    SimHarness first;
    ASSERT_TRUE(first.started()) << first.startError();
    SimConfig config = StandardConfig();
    // The number of a port in use is needed here, since 0 would simply pick another free one. The
    // first harness has to stay alive until the second start has been tried.
    config.httpPort = first.sim().httpPort();
    NasSimulator second(config);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_FALSE(error.empty());
}

TEST(ListenerTest, GivenPortsAreUsed) {
    // Take two free ports from a first run, then ask for them by number.
    int httpPort = 0;
    int httpsPort = 0;
    {
        // The inner scope destroys this simulator and so gives both ports back before the second
        // one asks for them.
        SimHarness probe(WithHttps());
        ASSERT_TRUE(probe.started()) << probe.startError();
        httpPort = probe.sim().httpPort();
        httpsPort = probe.sim().httpsPort();
    }
    SimConfig config = WithHttps();
    config.httpPort = httpPort;
    config.httpsPort = httpsPort;
    SimHarness nas(config);
    ASSERT_TRUE(nas.started()) << nas.startError();
    EXPECT_EQ(nas.sim().httpPort(), httpPort);
    EXPECT_EQ(nas.sim().httpsPort(), httpsPort);
    EXPECT_EQ(LoginOver(nas, true).result, CURLE_OK);
}

TEST(ListenerTest, WithoutHttpsThereIsNoSecondPort) {
    SimHarness nas;  // the standard configuration has no HTTPS listener
    ASSERT_TRUE(nas.started()) << nas.startError();
    EXPECT_GT(nas.sim().httpPort(), 0);
    // -1 means no listener, as opposed to the 0 that asks for a free port in the configuration.
    EXPECT_EQ(nas.sim().httpsPort(), -1);
}

TEST(ListenerTest, RefusesConnectionsAndAcceptsAgainOnTheSamePorts) {
    SimHarness nas(WithHttps());
    ASSERT_TRUE(nas.started()) << nas.startError();
    const int httpPort = nas.sim().httpPort();
    const int httpsPort = nas.sim().httpsPort();
    // This session is opened before the outages and used again only after the last one, so the
    // logout at the end proves that it was kept.
    const std::string sid = nas.Login(kAlice);

    // The second round shows that reopened listeners can be closed and opened once more.
    for (int round = 0; round < 2; ++round) {
        nas.sim().SetAcceptingConnections(false);
        // The connection attempt itself must fail. A listener that accepted and then dropped the
        // client would give a different curl code.
        EXPECT_EQ(LoginOver(nas, false).result, CURLE_COULDNT_CONNECT);
        EXPECT_EQ(LoginOver(nas, true).result, CURLE_COULDNT_CONNECT);

        // Reopening can fail, because the same port numbers have to be bound again, so the result
        // is checked before anything relies on it.
        ASSERT_TRUE(nas.sim().SetAcceptingConnections(true));
        EXPECT_EQ(nas.sim().httpPort(), httpPort);
        EXPECT_EQ(nas.sim().httpsPort(), httpsPort);
        EXPECT_EQ(LoginOver(nas, false).result, CURLE_OK);
        EXPECT_EQ(LoginOver(nas, true).result, CURLE_OK);
    }
    // Sessions survive the outage, as on a NAS whose network went away for a while.
    EXPECT_TRUE(nas.GetAct(kLoginPath, "logout", sid).get("success", false).asBool());
}

TEST(ListenerTest, AcceptingTwiceOrRefusingTwiceIsHarmless) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    EXPECT_TRUE(nas.sim().SetAcceptingConnections(true));
    nas.sim().SetAcceptingConnections(false);
    nas.sim().SetAcceptingConnections(false);
    EXPECT_TRUE(nas.sim().SetAcceptingConnections(true));
    EXPECT_EQ(LoginOver(nas, false).result, CURLE_OK);
}

TEST(ListenerTest, ANasThatNeverAnswersLetsTheClientTimeOut) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetReplyDelay(hours(1));
    // The client gives up after 200 ms, long before the hour is over, so the timeout can only come
    // from its side.
    EXPECT_EQ(LoginOver(nas, false, 200).result, CURLE_OPERATION_TIMEDOUT);
}

TEST(ListenerTest, AHeldRequestIsLoggedButNotAnswered) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetReplyDelay(hours(1));
    // The async policy forces a separate thread. A deferred task would not send anything until
    // get(), and the loop below would wait forever.
    std::future<ProbeReply> held =
        std::async(std::launch::async, [&nas] { return LoginOver(nas, false); });
    // The log entry is the signal that the request has reached the simulator. Acting earlier could
    // hit a client that is still connecting.
    while (nas.sim().Requests().empty()) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    // This check and the next do not end the test on failure. Leaving early would destroy the
    // future, whose destructor waits for the client thread while the reply is still held.
    EXPECT_EQ(nas.sim().Requests()[0].act, "login");
    EXPECT_EQ(held.wait_for(milliseconds(50)), std::future_status::timeout);
    // Stop has to come before get(), which would otherwise block for as long as the reply is held.
    nas.sim().Stop();
    held.get();
}

TEST(ListenerTest, ShorteningTheDelayReleasesAHeldReply) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetReplyDelay(hours(1));
    std::future<ProbeReply> held =
        std::async(std::launch::async, [&nas] { return LoginOver(nas, false); });
    while (nas.sim().Requests().empty()) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    // The new delay must reach a reply that is already waiting, not just later requests. If it did
    // not, get() would sit out the rest of the hour.
    nas.sim().SetReplyDelay(milliseconds(0));
    const ProbeReply reply = held.get();
    EXPECT_EQ(reply.result, CURLE_OK);
    EXPECT_TRUE(ParseJson(reply.body).get("success", false).asBool()) << reply.body;
}

TEST(ListenerTest, StopReleasesHeldRepliesAndReturns) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetReplyDelay(hours(1));
    std::future<ProbeReply> held =
        std::async(std::launch::async, [&nas] { return LoginOver(nas, false); });
    while (nas.sim().Requests().empty()) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    nas.sim().Stop();
    // What the interrupted client received is left open; the point is that get() returns at all.
    held.get();
    EXPECT_EQ(LoginOver(nas, false).result, CURLE_COULDNT_CONNECT);
}

TEST(ListenerTest, RestartsAfterStop) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    nas.sim().SetReplyDelay(hours(1));
    nas.sim().Stop();
    // The delay is changed while the simulator is stopped, and the login after the restart must be
    // answered without the earlier hour.
    nas.sim().SetReplyDelay(milliseconds(0));
    std::string error;
    ASSERT_TRUE(nas.sim().Start(&error)) << error;
    EXPECT_EQ(LoginOver(nas, false).result, CURLE_OK);
}

}  // namespace
}  // namespace tandrel::sim::testing
