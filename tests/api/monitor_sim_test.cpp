// Posted requests, their monitor and the one-message-per-outage rule.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "api/request/request_monitor.h"
#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using S = ConnectionStatus;
using K = RequestKind;

// Polls until the condition holds or the limit has passed. The condition is tried before the
// clock, so it runs at least once, and one that already holds returns without sleeping. It runs on
// the calling thread, so whatever it reads from other threads must be guarded there.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class MonitorSimTest : public SimTest {
  protected:
    // Sink and observer are in place before the login, and the monitor starts after it, so each
    // test begins connected and with posting allowed.
    void SetUp() override {
        SimTest::SetUp();
        session_ = std::make_unique<NasSession>(QuickSettings());
        session_->SetConnection(Connection());
        session_->SetMessageSink(&sink_);
        session_->SetConnectionObserver(&observer_);
        ASSERT_TRUE(session_->RunRequest(K::Login, {}, nullptr, true));
        session_->StartMonitor();
    }
    // The monitor is stopped before the session goes, and the base fixture cleans up last, so no
    // posted request outlives what it uses.
    void TearDown() override {
        session_->StopMonitor();
        session_.reset();
        SimTest::TearDown();
    }
    bool AllCollected() {
        return WaitFor([this] { return session_->monitor().pendingCount() == 0; },
                       std::chrono::seconds(15));
    }

    RecordingSink sink_;
    RecordingObserver observer_;
    std::unique_ptr<NasSession> session_;
};

TEST_F(MonitorSimTest, OneMessagePerOutageAndOnlineAgainAfterLogin) {
    // The NAS stops answering while three posted requests are under way.
    sim_->SetReplyDelay(std::chrono::seconds(30));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    }
    ASSERT_TRUE(AllCollected());
    sim_->SetReplyDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(sink_.textIds(), std::vector<int>{219});
    EXPECT_EQ(observer_.offline.load(), 1);
    // The observer was already set during the login in SetUp, so that first login does not count
    // as coming online again.
    EXPECT_EQ(observer_.online.load(), 0);
    EXPECT_FALSE(session_->monitor().messagesEnabled());

    EXPECT_TRUE(session_->RunRequest(K::Login, {}, nullptr, true));
    EXPECT_EQ(session_->status(), S::Connected);
    EXPECT_EQ(observer_.online.load(), 1);
    EXPECT_TRUE(session_->monitor().messagesEnabled());

    // Messages of posted requests are shown again: a torrent-start without ids is refused.
    EXPECT_TRUE(session_->PostRequest(K::TorrentStart, args::Text{}, nullptr));
    ASSERT_TRUE(AllCollected());
    EXPECT_EQ(sink_.textIds(), (std::vector<int>{219, 267}));
}

// Holds the outcome message until released, so a test can look while it is being reported.
class GatedSink : public MessageSink {
  public:
    void ShowMessage(const OutcomeMessage& message) override {
        std::unique_lock lock(mutex_);
        ids_.push_back(message.textId);
        changed_.notify_all();
        // The wait gives up the mutex, so WaitShown(), ids() and Release() can get in while the
        // reporting worker is held here. Once released_ is true, later messages pass straight
        // through.
        changed_.wait(lock, [this] { return released_; });
    }
    bool WaitShown() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(15), [this] { return !ids_.empty(); });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<int> ids() const {
        std::lock_guard lock(mutex_);
        return ids_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> ids_;
    bool released_ = false;
};

TEST_F(MonitorSimTest, ARequestCountsAsPendingUntilItsOutcomeIsReported) {
    GatedSink gated;
    session_->SetMessageSink(&gated);
    EXPECT_TRUE(session_->PostRequest(K::TorrentStart, args::Text{}, nullptr));  // refused: no ids
    ASSERT_TRUE(gated.WaitShown());
    // The worker stands in ShowMessage, so the request has its outcome but has not finished
    // reporting it, and must still count.
    EXPECT_EQ(session_->monitor().pendingCount(), 1u);
    gated.Release();
    ASSERT_TRUE(AllCollected());
    EXPECT_EQ(gated.ids(), std::vector<int>{267});
    // The gated sink is a local and ends with this test, while the session lives on into TearDown.
    session_->SetMessageSink(&sink_);
}

TEST_F(MonitorSimTest, StopWaitsForPostedRequestsAndRefusesNewOnes) {
    sim_->SetReplyDelay(std::chrono::milliseconds(300));
    sim_->ClearRequests();
    EXPECT_TRUE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    EXPECT_TRUE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    // Called while the replies are held back 300 ms, and returns only when both requests are
    // through, as the next two lines show. TearDown stops the monitor again, so a second stop must
    // work too.
    session_->StopMonitor();
    EXPECT_EQ(session_->monitor().pendingCount(), 0u);
    EXPECT_EQ(Acts().size(), 2u);
    EXPECT_FALSE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
}

TEST_F(MonitorSimTest, UiThreadCanWaitInSlices) {
    sim_->SetReplyDelay(std::chrono::milliseconds(500));
    EXPECT_TRUE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    // Asks for the stop without waiting; WaitStopped then waits at most one slice. With a reply
    // after 500 ms and slices of 50 ms the loop below turns about ten times.
    session_->monitor().RequestStop();
    int slices = 0;
    while (!session_->monitor().WaitStopped(std::chrono::milliseconds(50)))
        ++slices;
    EXPECT_GT(slices, 0);  // the wait came back while the request was still running
    EXPECT_EQ(session_->monitor().pendingCount(), 0u);
}

TEST_F(MonitorSimTest, WorkersAreReusedAndABurstShrinksToTheKeptFew) {
    auto workers = [this] { return session_->monitor().workerCount(); };
    // One request at a time: the worker of the first serves every later one.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
        ASSERT_TRUE(AllCollected());
    }
    EXPECT_EQ(workers(), 1u);

    // A burst held by the NAS needs a worker each; once through, only the kept ones stay.
    constexpr size_t kBurst = RequestMonitor::kKeptWorkers + 4;
    // Keeps each worker busy until the whole burst is posted, so none is free to take a second
    // request. It must stay under the stall time, or the requests would fail instead of being
    // answered late.
    sim_->SetReplyDelay(std::chrono::milliseconds(400));
    sim_->ClearRequests();
    for (size_t i = 0; i < kBurst; ++i) {
        ASSERT_TRUE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    }
    EXPECT_EQ(workers(), kBurst);
    ASSERT_TRUE(AllCollected());
    sim_->SetReplyDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(Acts().size(), kBurst);
    // Polled, because a spare worker may still be winding up when its request no longer counts as
    // pending.
    EXPECT_TRUE(WaitFor([&] { return workers() == RequestMonitor::kKeptWorkers; },
                        std::chrono::seconds(15)));

    // The kept workers take the next burst without new threads.
    for (size_t i = 0; i < RequestMonitor::kKeptWorkers; ++i) {
        ASSERT_TRUE(session_->PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    }
    EXPECT_EQ(workers(), RequestMonitor::kKeptWorkers);
    ASSERT_TRUE(AllCollected());

    session_->StopMonitor();
    EXPECT_EQ(workers(), 0u);
}

TEST(MonitorWithoutStartTest, PostsAreRefusedUntilTheMonitorRuns) {
    NasSession session;
    // Status and login are set by hand, without a NAS, so the monitor that was not started is the
    // one reason left for the refusal.
    session.SetStatus(S::Connected);
    session.MarkLoggedIn(u"x", false);
    EXPECT_FALSE(session.PostRequest(K::TorrentList, args::TaskList{}, nullptr));
}

}  // namespace
}  // namespace tandrel::testing
