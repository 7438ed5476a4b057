// A LAN device that announces ever new, unreachable units must not hide the real ones from a
// search. Between two network namespaces: in one, a NAS unit (not the simulator) that answers
// searches and whose web port answers, and a second address that floods harborlink with
// announcements of new keys on an address nobody can reach; in the other, harborlink with its
// default settings, kept running by one client, and a client that comes later and searches.
// Needs root; skipped where namespaces cannot be made. Real time: the flood runs for seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/harborlink_support/child_process.h"
#include "tests/harborlink_support/temp_dir.h"
#include "tests/service_netns/netns_pair.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using hltest::ChildProcess;

constexpr const char* kUnitAddress = "10.89.0.1";
constexpr const char* kServiceAddress = "10.89.0.2";
constexpr const char* kFloodAddress = "10.89.0.3";

struct FloodCase {
    const char* label;
    int perSecond;
    int sentBeforeTheClient;  // announcements harborlink has had when the client comes
    bool probesHang;          // the unreachable addresses time out rather than fail at once
};

void PrintTo(const FloodCase& c, std::ostream* out) {
    *out << c.label;
}

class FloodTest : public ::testing::TestWithParam<FloodCase> {
  protected:
    void SetUp() override {
        pair_ = std::make_unique<hltest::NetnsPair>(
            std::vector<std::string>{std::string(kUnitAddress) + "/24",
                                     std::string(kFloodAddress) + "/24"},
            std::vector<std::string>{std::string(kServiceAddress) + "/24"});
        if (!pair_->ready()) GTEST_SKIP() << "no network namespaces here: " << pair_->failure();
        // The default settings: every address (inside this namespace only lo and the pair's
        // end), port 8888. No proxy of the machine's environment reaches into the namespace.
        env_ = {
            "VELMORA_RUNTIME_DIR=" + dir_.File("run"),
            "VELMORA_REGISTRY=" + dir_.File("registry.db"),
            std::string("VELMORA_HARBORLINK=") + HARBORLINK_PATH,
            "VELMORA_DISCOVERY_ADDRESSES=",
            "VELMORA_DISCOVERY_PORT=",
            "http_proxy=",
            "https_proxy=",
            "all_proxy=",
            "HTTP_PROXY=",
            "HTTPS_PROXY=",
            "ALL_PROXY=",
        };
    }
    void TearDown() override {
        children_.clear();
        pair_.reset();  // kills what is left inside (harborlink too) and removes the namespaces
    }

    ChildProcess& Start(const std::string& ns, const char* program,
                        const std::vector<std::string>& args) {
        children_.push_back(std::make_unique<ChildProcess>(hltest::NetnsPair::IpProgram(),
                                                           pair_->Exec(ns, program, args), env_));
        return *children_.back();
    }

    static size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    hltest::TempDir dir_;
    std::unique_ptr<hltest::NetnsPair> pair_;
    std::vector<std::string> env_;
    std::vector<std::unique_ptr<ChildProcess>> children_;
};

TEST_P(FloodTest, AUnitThatAnswersTheSearchIsReportedByIt) {
    const FloodCase& c = GetParam();
    if (c.probesHang) {
        ASSERT_TRUE(pair_->AddDefaultRoute(pair_->b(), kUnitAddress));
    }

    ChildProcess& unit =
        Start(pair_->a(), HL_UNIT_RESPONDER,
              {"--address", kUnitAddress, "--key", "REAL-1", "--name", "real-nas"});
    ASSERT_TRUE(unit.WaitForLine("web 8080", 10s)) << "the unit did not start";
    // A window that stays open keeps the service running while the flood goes on.
    ChildProcess& window = Start(pair_->b(), HL_LINK_CLIENT, {"--attempt-ms", "300"});
    ASSERT_TRUE(window.WaitForLine("state running", 20s));
    ChildProcess& flood = Start(pair_->a(), HL_ANNOUNCE_FLOOD,
                                {"--from", kFloodAddress, "--to", kServiceAddress, "--per-second",
                                 std::to_string(c.perSecond)});
    const auto floodTime =
        std::chrono::milliseconds(2000 + 1000 * c.sentBeforeTheClient / c.perSecond);
    ASSERT_TRUE(flood.WaitForLine("sent " + std::to_string(c.sentBeforeTheClient), floodTime));

    // A client that comes now (the flood goes on) and searches.
    ChildProcess& client = Start(pair_->b(), HL_LINK_CLIENT, {"--attempt-ms", "300"});
    ASSERT_TRUE(client.WaitForLine("state running", 20s));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.WriteLine("search"));
    std::vector<std::string> lines;
    ASSERT_TRUE(client.WaitForLine("done", 20s, &lines)) << "the search did not end";
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_TRUE(unit.WaitForLine("search ", 5s)) << "the unit heard no search";

    // Reported by that very search, and soon: the list of flooded keys does not hold it up.
    EXPECT_EQ(CountOf(lines, "added REAL-1"), 1u);
    EXPECT_LT(took, 4500ms) << "the search took "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                            << " ms";
    // Probed too (the flood's probes leave it a thread), so the add-NAS list shows its address.
    if (CountOf(lines, "reach REAL-1") == 0) {
        EXPECT_TRUE(client.WaitForLine("reach REAL-1", 8s)) << "never probed";
    }
    ASSERT_TRUE(client.WriteLine("rows"));
    lines.clear();
    ASSERT_TRUE(client.WaitForLine("rows end", 5s, &lines));
    EXPECT_EQ(CountOf(lines, std::string("row real-nas ") + kUnitAddress + " VN-4200"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Floods, FloodTest,
    ::testing::Values(FloodCase{"OneASecond", 1, 8, true},
                      FloodCase{"AHundredASecond", 100, 400, false},
                      FloodCase{"AHundredASecondProbesTimingOut", 100, 700, true}),
    [](const ::testing::TestParamInfo<FloodCase>& param) { return param.param.label; });

}  // namespace
}  // namespace tandrel
