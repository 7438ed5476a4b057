// The link to the service and the kernel above it, against a service in this process (and one
// started as a program), with simulated units on loopback.

#include "discovery/link/pipe_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <thread>

#include "discovery/kernel/nas_kernel.h"
#include "discovery/pipe/local_socket.h"
#include "platform/runtime/named_lock.h"
#include "service/pipe/registry_mirror.h"
#include "sim/discovery/discovery_responder.h"
#include "tests/harborlink_support/child_process.h"
#include "tests/harborlink_support/confined_env.h"
#include "tests/service/engine_test_support.h"
#include "tests/service/service_runner.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using service::ServiceRunner;

// Collects the kernel's NAS events and lets a test wait for one.
class Events {
  public:
    // Records each event under the lock before waking the waiter, so a test thread that checks
    // heard_ sees the event and its key together.
    void Attach(CNasKernel& kernel) {
        kernel.SetNasCallback([this](int event, const std::u16string& key) {
            std::lock_guard<std::mutex> lock(mutex_);
            heard_.push_back({event, key});
            changed_.notify_all();
        });
    }
    // Searches the whole history, so an event that came before the call counts too, and waiting
    // twice for the same event returns at once the second time. An empty key matches any unit. The
    // tests use 1 for a unit added and 5 for a finished search.
    bool WaitFor(int event, const std::u16string& key = u"", std::chrono::milliseconds t = 10s) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, t, [&] {
            for (const auto& h : heard_) {
                if (h.first == event && (key.empty() || h.second == key)) return true;
            }
            return false;
        });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<int, std::u16string>> heard_;
};

class LinkTest : public ::testing::Test {
  protected:
    // The free port goes into the service settings here and into the simulated units in
    // StartUnits; both sides must use the same one to find each other.
    void SetUp() override {
        port_ = hltest::FreeUdpPort();
        settings_ = service::TestServiceSettings(dir_, port_);
    }
    // Points the client at the runtime directory of the service under test, where the sockets are.
    // The 10 ms pauses keep retries from slowing the tests, and the display name is what a test
    // later looks for in the registry.
    LinkSettings Link() const {
        LinkSettings s;
        s.runtimeDir = settings_.runtimeDir;
        s.attemptPause = 10ms;
        s.readSocketPause = 10ms;
        s.displayName = u"VELMORA Test";
        return s;
    }
    void StartUnits() {
        sim::DiscoveryConfig config;
        config.port = port_;
        config.units = {service::Unit("nas-a", "KEY-A"), service::Unit("nas-b", "KEY-B")};
        // The units stay silent at the start, so a test that lists them got them from its own
        // search and not from an early announcement.
        config.announceAtStart = false;
        responder_ = std::make_unique<sim::DiscoveryResponder>(config);
        std::string error;
        ASSERT_TRUE(responder_->Start(&error)) << error;
    }
    // Opens the store afresh for each look, so it sees what the service wrote meanwhile. A store
    // that does not open and a client without an entry both give nullopt.
    std::optional<std::u16string> Registered(pid_t pid) const {
        auto store = platform::RegistryStore::Open(settings_.registryPath).store;
        std::u16string name;
        if (!store || store->GetString(service::RegistryMirror::ClientKey(pid), u"DisplayName",
                                       name) != platform::RegStatus::kOk) {
            return std::nullopt;
        }
        return name;
    }
    // Polls for either outcome, the entry present or gone: 500 looks with 10 ms between them, so
    // about 5 seconds before it gives up.
    bool WaitRegistered(pid_t pid, bool present) const {
        for (int i = 0; i < 500; ++i) {
            if (Registered(pid).has_value() == present) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Declared first and so destroyed last: the responder below is gone before the directory is
    // removed.
    hltest::TempDir dir_;
    uint16_t port_ = 0;
    service::ServiceSettings settings_;
    std::unique_ptr<sim::DiscoveryResponder> responder_;
};

// Follows one client through its whole life: link, registration under its process id, search,
// rows, and the removal of its entry after Shutdown.
TEST_F(LinkTest, LinksRegistersSearchesAndUnregisters) {
    ServiceRunner runner(settings_);
    ASSERT_TRUE(runner.Start());
    StartUnits();
    CNasKernel kernel(Link());
    Events events;
    events.Attach(kernel);
    kernel.Initialize();
    ASSERT_TRUE(kernel.link().WaitUntilRunning(10s));
    // The entry is written by the service, in its own time, so the test waits for it before it
    // reads the name.
    ASSERT_TRUE(WaitRegistered(getpid(), true));
    EXPECT_EQ(Registered(getpid()), u"VELMORA Test");

    kernel.Search();
    ASSERT_TRUE(events.WaitFor(5));
    EXPECT_EQ(kernel.GetNasCount(), 2);
    EXPECT_GE(kernel.FindNas(u"KEY-A"), 0);
    const std::vector<NasListRow> rows = kernel.ListRows("KEY-B");
    ASSERT_EQ(rows.size(), 1u);
    // The web service the unit announced comes with its row.
    EXPECT_EQ(rows[0], (NasListRow{"nas-b", "127.0.0.1", "VN-4200", 8080, false}));

    kernel.Shutdown();
    EXPECT_EQ(kernel.link().state(), LinkState::kStopped);
    EXPECT_TRUE(WaitRegistered(getpid(), false));
}

// The service path names a file that does not exist, so there is nothing to link to and nothing to
// start. The link must end as failed, refuse a search, and still move on to stopped when it is
// disconnected.
TEST_F(LinkTest, WithoutAServiceTheLinkGivesUpAndSearchesGoNowhere) {
    LinkSettings s = Link();
    s.servicePath = dir_.File("no-such-harborlink");
    LinkEvents events;
    PipeClient client(events, s);
    ASSERT_TRUE(client.Connect());
    EXPECT_FALSE(client.Connect()) << "once only";
    EXPECT_FALSE(client.WaitUntilRunning(10s));
    EXPECT_EQ(client.state(), LinkState::kFailed);
    EXPECT_FALSE(client.Search());
    client.Disconnect();
    EXPECT_EQ(client.state(), LinkState::kStopped);
}

TEST_F(LinkTest, AServiceThatAnswersWithAnythingElseLeavesTheLinkUnfinished) {
    std::string error;
    // The listener stands before the client connects, so the first attempt finds it and the
    // outcome depends on the answer alone.
    const int listener = ListenLocal(settings_.runtimeDir + "/HarborlinkWrite", 4, &error);
    ASSERT_GE(listener, 0) << error;
    std::atomic<int> accepted{0};
    std::thread fake([&] {
        const int fd = AcceptLocal(listener);
        ++accepted;
        uint8_t notice[kNoticeSize];
        // A link expects the notice that its write side is ready first; this fake service sends a
        // NAS notice in its place.
        EncodeNotice(NOTICE_NAS, NAS_ADDED, nullptr, notice);
        SendWhole(fd, notice, sizeof notice);
        // Keeps the socket open for a while, so the client meets the wrong notice before it meets
        // a closed connection.
        std::this_thread::sleep_for(300ms);
        close(fd);
    });
    LinkEvents events;
    PipeClient client(events, Link());
    client.Connect();
    EXPECT_FALSE(client.WaitUntilRunning(10s));
    EXPECT_EQ(client.state(), LinkState::kFailed);
    fake.join();
    close(listener);
    EXPECT_EQ(accepted, 1) << "no further attempts";
}

// Holds the dispatcher in its first NAS notice until released, and counts what it hands on.
class StalledEvents : public LinkEvents {
  public:
    // Waiting on the condition gives the mutex back, so Release and added can run while the
    // dispatcher is held here. After the release the condition is already true and later calls
    // return at once.
    void OnNasAdded(const ClientNasRecord&) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ++added_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    void OnSearchDone() override {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }
    // The flag stays set, so a release that comes before the first notice is not lost.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    bool WaitDone(std::chrono::milliseconds t = 10s) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, t, [&] { return done_; });
    }
    int added() {
        std::lock_guard<std::mutex> lock(mutex_);
        return added_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int added_ = 0;
    bool released_ = false;
    bool done_ = false;
};

TEST_F(LinkTest, NoticesBeyondTheQueueBoundAreDroppedButTheSearchStillEnds) {
    std::string error;
    const int writeListener = ListenLocal(settings_.runtimeDir + "/HarborlinkWrite", 4, &error);
    const int readListener = ListenLocal(settings_.runtimeDir + "/HarborlinkRead", 4, &error);
    ASSERT_GE(writeListener, 0) << error;
    ASSERT_GE(readListener, 0) << error;
    KnownNasRecord record{};
    const DiscoveredNas nas = sim::UnitRecord(service::Unit("nas-a", "KEY-A"), DISC_ANNOUNCE);
    // The encoder takes the address of a pointer, which an array member cannot supply, so a
    // separate pointer to the packet is passed.
    uint8_t* packet = record.packet;
    ASSERT_GT(disc_pkt_encode(&packet, kDiscMaxPacket, &nas), 0);
    SetKeyText(record.nasKey, "KEY-A");
    constexpr int kFlood = 300;
    std::thread fake([&] {
        auto send = [](int fd, int32_t kind, int32_t code, const KnownNasRecord* r) {
            uint8_t notice[kNoticeSize];
            EncodeNotice(kind, code, r, notice);
            return SendWhole(fd, notice, sizeof notice);
        };
        // The order is the service's handshake: accept the notice socket, say it is ready, then
        // accept the client's second socket and say that is ready too. The client opens the second
        // one after the first notice, so accepting both up front would not work.
        const int noticeFd = AcceptLocal(writeListener);
        send(noticeFd, NOTICE_LINK, LINK_WRITE_READY, nullptr);
        const int readFd = AcceptLocal(readListener);
        send(noticeFd, NOTICE_LINK, LINK_READ_READY, nullptr);
        for (int i = 0; i < kFlood; ++i)
            send(noticeFd, NOTICE_NAS, NAS_ADDED, &record);
        send(noticeFd, NOTICE_SEARCH_DONE, 0, nullptr);
        close(noticeFd);  // the link reads all of it, then ends
        close(readFd);
    });
    StalledEvents events;
    LinkSettings s = Link();
    // With 300 notices against a bound of 16, at most 1 + 16 = 17 can reach the events, so at
    // least 283 are dropped.
    s.maxQueuedNotices = 16;
    PipeClient client(events, s);
    client.Connect();
    // Waits until the link has read to the end while the dispatcher is still held. Releasing
    // earlier would let the queue drain between notices, and the bound might never be reached.
    for (int i = 0; i < 1000 && client.state() != LinkState::kEnded; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    fake.join();
    close(writeListener);
    close(readListener);
    ASSERT_EQ(client.state(), LinkState::kEnded) << "every notice was read";
    events.Release();
    EXPECT_TRUE(events.WaitDone()) << "the search end was kept";
    EXPECT_GE(events.added(), 1);
    EXPECT_LE(events.added(), 1 + 16) << "one in the events, the rest from the bounded queue";
    client.Disconnect();
}

TEST_F(LinkTest, TheLinkEndsWhenTheServiceGoesAway) {
    auto runner = std::make_unique<ServiceRunner>(settings_);
    ASSERT_TRUE(runner->Start());
    LinkEvents events;
    PipeClient client(events, Link());
    client.Connect();
    ASSERT_TRUE(client.WaitUntilRunning(10s));
    runner->Close();
    // The link notices the closed service by itself, so the state is polled, for up to about 5
    // seconds, until it leaves running.
    for (int i = 0; i < 500 && client.state() == LinkState::kRunning; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(client.state(), LinkState::kEnded);
    EXPECT_FALSE(client.Search()) << "written to a dead service";
}

TEST_F(LinkTest, TwoClientsBothHearWhatConcernsEveryone) {
    ServiceRunner runner(settings_);
    ASSERT_TRUE(runner.Start());
    StartUnits();
    // The second client is a separate program that is given no search command, so what it prints
    // comes from the search made in this process. With --no-launch it can use the running service
    // but not start one.
    hltest::ChildProcess other(HL_LINK_CLIENT, {"--no-launch", "--attempt-ms", "10"},
                               {"VELMORA_RUNTIME_DIR=" + settings_.runtimeDir});
    ASSERT_TRUE(other.WaitForLine("state running", 10s));
    CNasKernel kernel(Link());
    Events events;
    events.Attach(kernel);
    kernel.Initialize();
    ASSERT_TRUE(kernel.link().WaitUntilRunning(10s));
    // Both clients must be known to the service before the search, or one of them could miss the
    // notices it sends.
    ASSERT_TRUE(WaitRegistered(other.pid(), true));
    ASSERT_TRUE(WaitRegistered(getpid(), true));

    kernel.Search();
    ASSERT_TRUE(events.WaitFor(5));
    std::vector<std::string> lines;
    EXPECT_TRUE(other.WaitForLine("done", 10s, &lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "added KEY-A"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "added KEY-B"), lines.end());
}

// A running service is linked at once, and one started while the link waits is linked after a
// short pause, not after the full one: here the full pauses are an hour long.
TEST_F(LinkTest, TheFirstAttemptGoesAtOnceAndRetriesStartShort) {
    for (const bool serviceRuns : {true, false}) {
        SCOPED_TRACE(serviceRuns ? "the service runs" : "started after the first attempt");
        std::mutex mutex;
        std::condition_variable tried;
        int attempts = 0;
        LinkSettings s = Link();
        s.attemptPause = std::chrono::hours(1);
        s.readSocketPause = std::chrono::hours(1);
        s.firstRetryPause = 10ms;
        // The trace passes on other lines too; just the line for a connection attempt is counted,
        // so the test knows when the first attempt has been made.
        s.trace = [&](const std::string& line) {
            if (line != "[PipeClient] Try to connect to server.") return;
            std::lock_guard<std::mutex> lock(mutex);
            ++attempts;
            tried.notify_all();
        };
        ServiceRunner runner(settings_);
        if (serviceRuns) {
            ASSERT_TRUE(runner.Start());
        }
        LinkEvents events;
        PipeClient client(events, s);
        client.Connect();
        if (!serviceRuns) {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(tried.wait_for(lock, 10s, [&] { return attempts >= 1; }));
            // The trace callback takes the same mutex, so holding it while the service starts
            // would stall the link at its next attempt.
            lock.unlock();
            ASSERT_TRUE(runner.Start());
        }
        EXPECT_TRUE(client.WaitUntilRunning(10s));
        client.Disconnect();  // wakes a link still pausing
    }
}

// The add-NAS wizard asks for its search as soon as it opens, while the link may still be
// connecting (on a first start it has to start the service first). The search goes out once the
// link runs, and with the link's usual timing the units are listed within a few seconds, whether
// the service ran already or not.
TEST_F(LinkTest, ASearchAskedWhileConnectingListsTheUnitsWithinSeconds) {
    constexpr auto kFirstListing = 5s;
    StartUnits();
    for (const bool serviceRuns : {true, false}) {
        SCOPED_TRACE(serviceRuns ? "the service runs" : "first start");
        hltest::ScopedEnv env(hltest::ConfinedServiceEnv(dir_.path(), port_, 300));
        std::unique_ptr<ServiceRunner> runner;
        // Default settings, not Link(), whose 10 ms pauses would hide a slow first listing. Only
        // the directory and, for a first start, the service path are set.
        LinkSettings s;
        s.runtimeDir = settings_.runtimeDir;
        if (serviceRuns) {
            runner = std::make_unique<ServiceRunner>(settings_);
            ASSERT_TRUE(runner->Start());
        } else {
            // If a service still held the lock, this pass would test the running case a second
            // time and not a first start.
            ASSERT_FALSE(platform::NamedLock::IsHeldByOther(kServiceLockName, s.runtimeDir));
            s.servicePath = HARBORLINK_PATH;
        }
        {
            CNasKernel kernel(s);
            Events events;
            events.Attach(kernel);
            kernel.Initialize();
            // Asked without waiting for the link to run, as a window would that has just opened;
            // the request has to be kept until then.
            kernel.Search();
            EXPECT_TRUE(events.WaitFor(1, u"KEY-A", kFirstListing));
            EXPECT_TRUE(events.WaitFor(1, u"KEY-B", kFirstListing));
            EXPECT_TRUE(events.WaitFor(5));
        }
        if (runner) runner->Close();
        // The service the link started ends with its last client and lets go of its lock.
        bool ended = false;
        // Up to 500 looks with 20 ms between them, about 10 seconds, for the lock to be let go.
        // The next pass needs it free.
        for (int i = 0; i < 500 && !ended; ++i) {
            ended = !platform::NamedLock::IsHeldByOther(kServiceLockName, s.runtimeDir);
            if (!ended) std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(ended);
    }
}

TEST_F(LinkTest, TheLinkStartsTheServiceWhenNoneRuns) {
    hltest::ScopedEnv env(hltest::ConfinedServiceEnv(dir_.path(), port_, 300));
    LinkSettings s = Link();
    s.servicePath = HARBORLINK_PATH;
    s.attemptPause = 100ms;
    {
        // The inner scope destroys the kernel, and with it the last client, before the wait for
        // the lock begins.
        CNasKernel kernel(s);
        Events events;
        events.Attach(kernel);
        kernel.Initialize();
        // A longer limit than elsewhere, since a program has to start before the link can run.
        ASSERT_TRUE(kernel.link().WaitUntilRunning(15s));
        kernel.Search();
        EXPECT_TRUE(events.WaitFor(5));
    }
    // Its last client gone, the service ends by itself and lets go of its lock.
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = !platform::NamedLock::IsHeldByOther(kServiceLockName, settings_.runtimeDir);
        if (!ended) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace tandrel
