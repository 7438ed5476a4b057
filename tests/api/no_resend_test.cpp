// A request that may have reached the NAS is never sent again: a stall after the request went
// out ends the exchange, while a stall before it (the TLS handshake) is tried again. A reply
// that trickles in ends at the exchange's deadline, and is not sent again either.

#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "core/strings/string_table.h"
#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using K = RequestKind;
using S = ConnectionStatus;

// Accepts connections on 127.0.0.1, reads nothing and answers nothing, keeps them open.
class SilentServer {
  public:
    // The address keeps port 0, so the system picks a free one and getsockname reads it back. When
    // a step fails, port() stays 0 and no thread runs, which is what the ASSERT_GT in the test
    // checks.
    SilentServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        if (listener_ < 0 || bind(listener_, raw, length) != 0 || listen(listener_, 16) != 0 ||
            getsockname(listener_, raw, &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The thread is joined before the sockets are closed, since it appends to accepted_ and polls
    // the listener until then.
    ~SilentServer() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
        for (int fd : accepted_)
            close(fd);
        if (listener_ >= 0) close(listener_);
    }
    int port() const { return port_; }
    int connections() const { return count_.load(); }

  private:
    void Serve() {
        while (!stop_.load()) {
            pollfd waiting{listener_, POLLIN, 0};
            // The 50 ms limit lets the loop see stop_ soon. Zero means nothing came and a negative
            // value an error; both go round again.
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Held open, because closing it would end the client's wait with another error than
            // the timeout the test expects.
            accepted_.push_back(fd);
            count_.fetch_add(1);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::vector<int> accepted_;  // the server thread's until it is joined
    std::thread thread_;
};

TEST(NoResendTest, AStallIsTriedAgainOnlyBeforeTheRequestWentOut) {
    struct Case {
        const char* name;
        const char* scheme;
        bool post;
        int expectedConnections;
    };
    const Case cases[] = {
        // Plain HTTP: the request is written as soon as the connection stands.
        {"POST over HTTP", "http", true, 1},
        {"GET over HTTP", "http", false, 1},
        // HTTPS: the handshake never ends, so no byte of the request went out.
        {"POST over HTTPS", "https", true, HttpTransfer::kMaxAttempts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentServer server;
        ASSERT_GT(server.port(), 0);
        TransferOptions options;
        options.stallSeconds = 1;
        HttpTransfer transfer(false, options);
        transfer.url = std::string(c.scheme) + "://127.0.0.1:" + std::to_string(server.port()) +
                       "/apps/haulbay/btdlm.cgi?act=download-add&sid=x";
        const int result =
            c.post ? transfer.PostWithRetry("url=http%3A%2F%2Fa%0A") : transfer.GetWithRetry();
        // All three cases end in the same curl code, so only the counts tell a repeated attempt
        // from a single one. The server's own count is compared as well as the transfer's.
        EXPECT_EQ(result, CURLE_OPERATION_TIMEDOUT);
        EXPECT_EQ(transfer.attempts, c.expectedConnections);
        EXPECT_EQ(server.connections(), c.expectedConnections);
    }
}

class NoResendSimTest : public SimTest {};

TEST_F(NoResendSimTest, ASilentLoginOrActReachesTheNasOnce) {
    struct Case {
        const char* name;
        const char* silentAct;
        K kind;
    };
    const Case cases[] = {
        {"login", "login", K::Login},
        {"download-add", "download-add", K::DownloadAdd},
        {"the first act of the preference bundle", "get-pref", K::PrefBundle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator is shared by the cases, and a failure left from the one before could break
        // the login below.
        sim_->ClearFailures();
        NasSession session(QuickSettings());
        session.SetConnection(Connection());
        // The login case skips this, because a login while logged in is not admitted and would
        // send nothing.
        if (c.kind != K::Login) {
            ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
        }
        sim_->ClearRequests();
        sim_->SetFailure(c.silentAct, sim::FailMode::Silent);
        EXPECT_FALSE(session.RunRequest(c.kind, EmptyArgsFor(c.kind), nullptr, false));
        // One entry proves two things: the silent act was not repeated, and nothing of the chain
        // or bundle came after it.
        EXPECT_EQ(Acts(), std::vector<std::string>{c.silentAct});
        EXPECT_EQ(session.status(), S::Unreachable);
        EXPECT_FALSE(session.loggedIn());
        sim_->ClearFailures();
    }
}

TEST(ExchangeDeadlineTest, IsTwiceTheStallTimeUnlessSet) {
    SessionSettings settings;
    EXPECT_EQ(settings.exchangeDeadline(), 240);
    settings.stallSeconds = 5;
    EXPECT_EQ(settings.exchangeDeadline(), 10);
    settings.deadlineSeconds = 3;
    // A set deadline is taken as it is, even below the stall time of 5; the doubling (2 x 5 = 10
    // above) applies only while it is unset.
    EXPECT_EQ(settings.exchangeDeadline(), 3);
    NasSession session(settings);
    EXPECT_EQ(session.MakeTransferOptions().deadlineSeconds, 3);
    EXPECT_EQ(session.MakeTransferOptions().stallSeconds, 5);
}

TEST_F(NoResendSimTest, ATricklingReplyEndsAtTheDeadlineAndReachesTheNasOnce) {
    struct Case {
        const char* name;
        const char* act;
        K kind;
    };
    const Case cases[] = {
        {"login", "login", K::Login},
        {"the task list", "torrent-list", K::TorrentList},
        {"download-add", "download-add", K::DownloadAdd},
        {"the first act of the preference bundle", "get-pref", K::PrefBundle},
    };
    // Bytes come every 20 ms: the stall time is never reached, only the deadline.
    SessionSettings settings;
    // With a stall time of 60 seconds and a deadline of 1, the deadline is the limit that has to
    // end these exchanges.
    settings.stallSeconds = 60;
    settings.deadlineSeconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->ClearFailures();
        RecordingSink sink;
        NasSession session(settings);
        session.SetConnection(Connection());
        session.SetMessageSink(&sink);
        if (c.kind != K::Login) {
            ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
        }
        sim_->ClearRequests();
        sim_->SetFailure(c.act, sim::FailMode::Drip, 20);
        // Runs on its own thread so the test can give up on it. The lambda refers to session and
        // sink, so it must have finished before this turn of the loop ends.
        auto run = std::async(std::launch::async, [&] {
            return session.RunRequest(c.kind, EmptyArgsFor(c.kind), nullptr, true).succeeded;
        });
        // A safety net far above the deadline; stopping the simulator ends the drip.
        if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // ADD_FAILURE does not leave the function, unlike a failing ASSERT, so the simulator
            // can still be stopped and the thread awaited before session and sink go away.
            ADD_FAILURE() << "still waiting for the NAS after a minute";
            sim_->Stop();
            run.wait();
            return;
        }
        EXPECT_FALSE(run.get());
        EXPECT_EQ(Acts(), std::vector<std::string>{c.act});
        // Unlike the silent act above, which ends in Unreachable, a NAS that answers too slowly
        // gets a status and a message of its own. The login is dropped in both cases.
        EXPECT_EQ(session.status(), S::TooSlow);
        EXPECT_FALSE(session.loggedIn());
        EXPECT_EQ(sink.textIds(), std::vector<int>{text_id::kNasTooSlow});
    }
}

}  // namespace
}  // namespace tandrel::testing
