// Discovery by real broadcasts between two network namespaces: two simulated NAS units in one,
// harborlink and two clients in the other. Needs root (it makes the namespaces itself) and is
// skipped where namespaces cannot be made. Uses the real intervals: 10 s housekeeping.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "discovery/pipe/pipe_names.h"
#include "platform/registry/registry_store.h"
#include "platform/runtime/named_lock.h"
#include "service/pipe/registry_mirror.h"
#include "tests/harborlink_support/child_process.h"
#include "tests/harborlink_support/temp_dir.h"
#include "tests/service_netns/netns_pair.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using hltest::ChildProcess;

constexpr const char* kUnitAddress1 = "10.231.0.1";
constexpr const char* kUnitAddress2 = "10.231.0.3";
constexpr const char* kServiceAddress = "10.231.0.2";

class NetnsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pair_ = std::make_unique<hltest::NetnsPair>(
            std::vector<std::string>{std::string(kUnitAddress1) + "/24",
                                     std::string(kUnitAddress2) + "/24"},
            std::vector<std::string>{std::string(kServiceAddress) + "/24"});
        if (!pair_->ready()) GTEST_SKIP() << "no network namespaces here: " << pair_->failure();
        env_ = {
            "VELMORA_RUNTIME_DIR=" + dir_.File("run"),
            "VELMORA_REGISTRY=" + dir_.File("registry.db"),
            std::string("VELMORA_DISCOVERY_ADDRESSES=") + kServiceAddress,
            "VELMORA_DISCOVERY_PORT=8888",
            std::string("VELMORA_HARBORLINK=") + HARBORLINK_PATH,
        };
    }
    void TearDown() override {
        clients_.clear();
        units_.clear();
        pair_.reset();  // kills what is left inside (harborlink too) and removes the namespaces
    }

    // One simulated NAS (nas-sim) in namespace A, answering from its own address.
    ChildProcess& StartUnit(const std::string& name, const std::string& key, const char* address) {
        const std::string unit = "name=" + name + ",key=" + key + ",model=VN-4200,iface=lan1/" +
                                 address + "/00:11:32:00:00:0" + key.back();
        units_.push_back(std::make_unique<ChildProcess>(
            hltest::NetnsPair::IpProgram(),
            pair_->Exec(pair_->a(), NAS_SIM_PATH,
                        {"--no-https", "--discovery-unit", unit, "--discovery-address", address,
                         "--discovery-port", "8888"}),
            env_));
        EXPECT_TRUE(units_.back()->WaitForLine("discovery=", 10s)) << name << " did not start";
        return *units_.back();
    }

    // A discovery client in namespace B; the first one starts harborlink there.
    ChildProcess& StartClient() {
        clients_.push_back(std::make_unique<ChildProcess>(
            hltest::NetnsPair::IpProgram(),
            pair_->Exec(pair_->b(), HL_LINK_CLIENT, {"--attempt-ms", "300"}), env_));
        ChildProcess& client = *clients_.back();
        EXPECT_TRUE(client.WaitForLine("state running", 20s));
        return client;
    }

    static pid_t PidOf(ChildProcess& client) {
        std::vector<std::string> lines;
        if (!client.WaitForLine("pid ", 5s, &lines)) return -1;
        return static_cast<pid_t>(std::stol(lines.back().substr(4)));
    }

    // The lines a client printed up to and including its next "done".
    static std::vector<std::string> UntilDone(ChildProcess& client) {
        std::vector<std::string> lines;
        EXPECT_TRUE(client.WaitForLine("done", 15s, &lines));
        return lines;
    }

    static size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    bool Registered(pid_t pid) const {
        auto store = platform::RegistryStore::Open(dir_.File("registry.db")).store;
        return store &&
               store->OpenKey(service::RegistryMirror::ClientKey(pid)) == platform::RegStatus::kOk;
    }

    bool ServiceRuns() const {
        return platform::NamedLock::IsHeldByOther(kServiceLockName, dir_.File("run"));
    }

    hltest::TempDir dir_;
    std::unique_ptr<hltest::NetnsPair> pair_;
    std::vector<std::string> env_;
    std::vector<std::unique_ptr<ChildProcess>> units_;
    std::vector<std::unique_ptr<ChildProcess>> clients_;
};

TEST_F(NetnsTest, FindsUnitsByBroadcastAndServesTwoClientsUntilTheLastIsGone) {
    StartUnit("nas-one", "NETNS-1", kUnitAddress1);
    ChildProcess& leaving = StartUnit("nas-two", "NETNS-2", kUnitAddress2);
    ChildProcess& first = StartClient();
    const pid_t firstPid = PidOf(first);
    ChildProcess& second = StartClient();
    const pid_t secondPid = PidOf(second);
    ASSERT_GT(firstPid, 0);
    ASSERT_GT(secondPid, 0);

    // Both units found once each, although every search goes out three times.
    ASSERT_TRUE(first.WriteLine("search"));
    std::vector<std::string> lines = UntilDone(first);
    EXPECT_EQ(CountOf(lines, "added NETNS-1"), 1u);
    EXPECT_EQ(CountOf(lines, "added NETNS-2"), 1u);
    lines = UntilDone(second);  // what concerns everyone reaches the other client too
    EXPECT_EQ(CountOf(lines, "added NETNS-1"), 1u);
    EXPECT_EQ(CountOf(lines, "added NETNS-2"), 1u);
    ASSERT_TRUE(first.WriteLine("rows"));
    lines.clear();
    ASSERT_TRUE(first.WaitForLine("rows end", 5s, &lines));
    EXPECT_EQ(CountOf(lines, std::string("row nas-one ") + kUnitAddress1 + " VN-4200"), 1u);
    EXPECT_EQ(CountOf(lines, std::string("row nas-two ") + kUnitAddress2 + " VN-4200"), 1u);

    // A second search 100 ms after the first: the list for it, and one shared end.
    ASSERT_TRUE(first.WriteLine("search"));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(second.WriteLine("search"));
    lines = UntilDone(second);
    EXPECT_EQ(CountOf(lines, "added NETNS-1"), 1u);
    EXPECT_EQ(CountOf(lines, "added NETNS-2"), 1u);
    UntilDone(first);
    EXPECT_FALSE(first.WaitForLine("done", 2500ms)) << "a second end of search";
    EXPECT_FALSE(second.WaitForLine("done", 100ms)) << "a second end of search";

    // A unit that stops answering is removed at the next search.
    leaving.Signal(SIGKILL);
    leaving.Wait(5s);
    ASSERT_TRUE(first.WriteLine("search"));
    lines = UntilDone(first);
    EXPECT_EQ(CountOf(lines, "removed NETNS-2"), 1u);
    EXPECT_EQ(CountOf(lines, "removed NETNS-1"), 0u);
    EXPECT_EQ(CountOf(lines, "added NETNS-1"), 1u);

    // A killed client is dropped within a housekeeping interval; when the other one leaves,
    // the service ends at the same check.
    ASSERT_TRUE(Registered(secondPid));
    ASSERT_TRUE(ServiceRuns());
    second.Signal(SIGKILL);
    second.Wait(5s);
    ASSERT_TRUE(first.WriteLine("quit"));
    ASSERT_TRUE(first.Wait(5s).has_value());
    for (int i = 0; i < 50 && Registered(firstPid); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(Registered(firstPid)) << "unregistered as it left";
    const auto left = std::chrono::steady_clock::now();
    while ((Registered(secondPid) || ServiceRuns()) &&
           std::chrono::steady_clock::now() - left < 13s) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(Registered(secondPid)) << "the killed client's key stays";
    EXPECT_FALSE(ServiceRuns()) << "the service outlived its clients";
}

}  // namespace
}  // namespace tandrel
