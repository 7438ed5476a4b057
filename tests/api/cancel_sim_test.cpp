// Giving up on a request the caller waits for: the exchange ends at once, nothing is sent
// again, no further act of a chain follows, nothing is shown, and the session is left as the
// request found it.

#include <future>
#include <thread>

#include "api/request/request_monitor.h"
#include "api/transport/transfer_cancel.h"
#include "core/text/text_codec.h"
#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using S = ConnectionStatus;
using K = RequestKind;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Runs the work on a thread of its own, the way the window does, and gives up as soon as the
// silent act reached the NAS.
class GivingUpWaiter : public RequestWaiter {
  public:
    GivingUpWaiter(std::function<bool()> arrived, std::function<void()> release)
        : arrived_(std::move(arrived)), release_(std::move(release)) {}

    bool RunWhileWaiting(const WaitJob& job) override {
        ++waits;
        std::promise<void> ended;
        std::future<void> end = ended.get_future();
        std::thread worker([&] {
            job.work();
            ended.set_value();
        });
        sawArrival = WaitFor(arrived_, 15s);
        job.cancel();
        // Without a working cancel the exchange would sit out the whole stall time.
        endedAfterCancel = end.wait_for(20s) == std::future_status::ready;
        if (!endedAfterCancel) release_();
        worker.join();
        return true;
    }

    int waits = 0;
    bool sawArrival = false;
    bool endedAfterCancel = false;

  private:
    std::function<bool()> arrived_;
    std::function<void()> release_;
};

// A wait already runs on this thread: the work is not run.
class BusyWaiter : public RequestWaiter {
  public:
    bool RunWhileWaiting(const WaitJob&) override { return false; }
};

class CancelSimTest : public SimTest {
  protected:
    GivingUpWaiter WaiterFor(const std::string& silentAct) {
        sim_->SetFailure(silentAct, sim::FailMode::Silent);
        return GivingUpWaiter([this, silentAct] { return Count(silentAct) > 0; },
                              [this] { sim_->ClearFailures(); });
    }
    void Connect(NasSession& session) {
        session.SetConnection(Connection());
        session.SetMessageSink(&sink_);
        ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, true));
        sim_->ClearRequests();
    }

    RecordingSink sink_;
};

struct GiveUpCase {
    const char* name;
    K kind;
    bool loggedInFirst;
    const char* silentAct;
    std::vector<std::string> sent;
};

TEST_F(CancelSimTest, GivingUpEndsTheRequestWithNothingMoreSentAndNothingShown) {
    const std::vector<GiveUpCase> cases = {
        {"an act", K::TorrentStart, true, "torrent-start", {"torrent-start"}},
        {"the first act of a bundle", K::PrefBundle, true, "get-pref", {"get-pref"}},
        {"the login", K::Login, false, "login", {"login"}},
        {"the last check of the login",
         K::Login,
         false,
         "chk-app-accessible",
         {"login", "app-info-installed", "chk-app-accessible"}},
    };
    for (const GiveUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->ClearFailures();
        sim_->ClearRequests();
        // The default stall time: only the cancel can end the exchange within the test.
        NasSession session;
        if (c.loggedInFirst) {
            Connect(session);
        } else {
            session.SetConnection(Connection());
            session.SetMessageSink(&sink_);
            session.SetStatus(S::Unreachable);
        }
        const S before = session.status();
        GivingUpWaiter waiter = WaiterFor(c.silentAct);
        session.SetRequestWaiter(&waiter);

        EXPECT_FALSE(session.RunRequest(c.kind, EmptyArgsFor(c.kind), nullptr, true));
        EXPECT_TRUE(waiter.sawArrival);
        EXPECT_TRUE(waiter.endedAfterCancel);
        EXPECT_EQ(Acts(), c.sent);
        EXPECT_TRUE(sink_.messages().empty());
        EXPECT_EQ(session.status(), before);
        EXPECT_EQ(session.loggedIn(), c.loggedInFirst);
        session.SetRequestWaiter(nullptr);
        sim_->ClearFailures();
    }
}

TEST_F(CancelSimTest, AWaitInProgressRefusesAnotherRequestWithoutSendingIt) {
    NasSession session;
    Connect(session);
    BusyWaiter busy;
    session.SetRequestWaiter(&busy);
    EXPECT_FALSE(session.RunRequest(K::TorrentList, args::TaskList{}, nullptr, true));
    EXPECT_TRUE(Acts().empty());
    EXPECT_TRUE(sink_.messages().empty());
    EXPECT_EQ(session.status(), S::Connected);
}

TEST_F(CancelSimTest, GivingUpOnClosingEndsThePostedRequestsStillRunning) {
    NasSession session;
    Connect(session);
    RecordingObserver observer;
    session.SetConnectionObserver(&observer);
    session.StartMonitor();
    GivingUpWaiter waiter = WaiterFor("torrent-list");
    ASSERT_TRUE(session.PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    session.SetRequestWaiter(&waiter);
    session.StopMonitor();
    EXPECT_EQ(waiter.waits, 1);
    EXPECT_TRUE(waiter.endedAfterCancel);
    EXPECT_EQ(session.monitor().pendingCount(), 0u);
    EXPECT_EQ(Count("torrent-list"), 1);
    EXPECT_TRUE(sink_.messages().empty());
    EXPECT_EQ(observer.offline.load(), 0);
    EXPECT_FALSE(session.PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    session.SetRequestWaiter(nullptr);
}

// The login of a window that waits on its own: the caller's token gives it up, before it has
// started or while the NAS is silent, the way Cancel in the waiter does.
TEST_F(CancelSimTest, ALoginGivenUpThroughTheCallersTokenEndsAtOnceAndShowsNothing) {
    struct Case {
        const char* name;
        const char* silentAct;  // "": given up before it starts
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"before it starts", "", {}},
        {"the login", "login", {"login"}},
        {"the last check of the login",
         "chk-app-accessible",
         {"login", "app-info-installed", "chk-app-accessible"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_->ClearFailures();
        sim_->ClearRequests();
        NasSession session;  // the default stall time: only the token can end it in time
        session.SetConnection(Connection());
        session.SetMessageSink(&sink_);
        const S before = session.status();
        auto cancel = std::make_shared<TransferCancel>();
        const std::string silent = c.silentAct;
        if (silent.empty()) {
            cancel->Cancel();
        } else {
            sim_->SetFailure(silent, sim::FailMode::Silent);
        }
        std::promise<bool> ended;
        std::future<bool> result = ended.get_future();
        std::thread worker([&] { ended.set_value(session.RunLogin(cancel, true)); });
        if (!silent.empty()) {
            EXPECT_TRUE(WaitFor([&] { return Count(silent) > 0; }, 15s));
            cancel->Cancel();
        }
        const bool endedAfterCancel = result.wait_for(20s) == std::future_status::ready;
        if (!endedAfterCancel) sim_->ClearFailures();
        worker.join();
        EXPECT_TRUE(endedAfterCancel);
        EXPECT_FALSE(result.get());
        EXPECT_EQ(Acts(), c.sent);
        EXPECT_TRUE(sink_.messages().empty());
        EXPECT_EQ(session.status(), before);
        EXPECT_FALSE(session.loggedIn());
        sim_->ClearFailures();
    }
}

TEST_F(CancelSimTest, ALoginNotGivenUpIsTheOrdinaryOne) {
    struct Case {
        const char* name;
        std::u16string password;
        bool success;
        S status;
        std::vector<int> shown;
    };
    const std::vector<Case> cases = {
        {"granted", FromUtf8(kPassword), true, S::Connected, {}},
        {"refused", u"wrong", false, S::LoginRefused, {220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        NasSession session;
        NasConnection connection = Connection();
        connection.password = c.password;
        session.SetConnection(connection);
        session.SetMessageSink(&sink);
        EXPECT_EQ(session.RunLogin(std::make_shared<TransferCancel>(), true), c.success);
        EXPECT_EQ(session.status(), c.status);
        EXPECT_EQ(sink.textIds(), c.shown);
    }
}

TEST(TransferCancelTest, ACancelledTokenSendsNothing) {
    TransferOptions options;
    options.cancel = std::make_shared<TransferCancel>();
    options.cancel->Cancel();
    HttpTransfer transfer(false, options);
    // A port nobody listens on would be tried four times; cancelled, it is not tried at all.
    transfer.url = "http://127.0.0.1:9/portal/apis/login.cgi?act=login";
    EXPECT_EQ(transfer.PostWithRetry("account=a"), HttpTransfer::kCancelledResult);
    EXPECT_EQ(transfer.attempts, 0);
}

}  // namespace
}  // namespace tandrel::testing
