// tandrel-cli discover against simulated units on loopback, through a harborlink it starts.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "discovery/pipe/pipe_names.h"
#include "platform/runtime/named_lock.h"
#include "sim/discovery/discovery_responder.h"
#include "tests/cli/run_process.h"
#include "tests/harborlink_support/confined_env.h"
#include "tests/harborlink_support/temp_dir.h"
#include "tests/service/engine_test_support.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// Runs the real command line program against two simulated units. The responder and the command's
// environment get the same port, and the service keeps its files under dir_.
class DiscoverCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        port_ = hltest::FreeUdpPort();
        sim::SimDiscoveryUnit two = service::Unit("beta-nas", "KEY-B", "127.0.0.2");
        two.interfaces.push_back({"lan2", service::Ip("127.0.0.3"), "00:11:32:00:00:02", true});
        sim::SimDiscoveryUnit lagg = service::Unit("Alpha", "KEY-A", "127.0.0.4");
        lagg.model = "VN-8800";
        lagg.aggregationMode = 3;
        lagg.interfaces = {{"lan1", service::Ip("127.0.0.5"), "00:11:32:00:00:05", true},
                           {"lagg1", service::Ip("127.0.0.6"), "00:11:32:00:00:06", true}};
        sim::DiscoveryConfig config;
        config.port = port_;
        config.units = {two, lagg};
        responder_ = std::make_unique<sim::DiscoveryResponder>(config);
        std::string error;
        ASSERT_TRUE(responder_->Start(&error)) << error;
    }
    void TearDown() override {
        // The service started for the command ends by itself one housekeeping interval after
        // its last client; wait for it.
        const std::string run = dir_.File("run");
        // Polls up to 500 times at 20 ms, roughly ten seconds, before reporting a failure. The
        // lock is looked up below dir_, which outlives TearDown.
        for (int i = 0; i < 500; ++i) {
            if (!platform::NamedLock::IsHeldByOther(kServiceLockName, run)) return;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "harborlink did not end";
    }
    // Takes its arguments by value because it puts the subcommand in front: {"--json"} runs as
    // "discover --json".
    testing::ProcessResult Discover(std::vector<std::string> args) {
        std::vector<std::string> env = hltest::ConfinedServiceEnv(dir_.path(), port_, 3500);
        env.push_back(std::string("VELMORA_HARBORLINK=") + HARBORLINK_PATH);
        args.insert(args.begin(), "discover");
        return testing::RunProcess(TANDREL_CLI_PATH, args, env);
    }

    hltest::TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<sim::DiscoveryResponder> responder_;
};

// Column widths follow the longest cell plus two spaces: "beta-nas" sets the first, the heading
// "IPv4 Address" the second. The last column has no trailing spaces.
TEST_F(DiscoverCommandTest, PrintsOneRowPerUsableInterfaceSortedByName) {
    const testing::ProcessResult r = Discover({});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Name      IPv4 Address  Model\n"
              "Alpha     127.0.0.6     VN-8800\n"
              "beta-nas  127.0.0.2     VN-4200\n"
              "beta-nas  127.0.0.3     VN-4200\n");
}

// Row 0 and row 2 are the ends of the table above, so the checks cover the order as well as the
// contents.
TEST_F(DiscoverCommandTest, JsonListsTheSameRows) {
    const testing::ProcessResult r = Discover({"--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json::Value doc;
    std::istringstream in(r.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, nullptr)) << r.out;
    EXPECT_EQ(doc["command"].asString(), "discover");
    EXPECT_TRUE(doc["ok"].asBool());
    ASSERT_EQ(doc["nas"].size(), 3u);
    EXPECT_EQ(doc["nas"][0]["name"].asString(), "Alpha");
    EXPECT_EQ(doc["nas"][0]["address"].asString(), "127.0.0.6");
    EXPECT_EQ(doc["nas"][0]["model"].asString(), "VN-8800");
    EXPECT_EQ(doc["nas"][2]["address"].asString(), "127.0.0.3");
}

// Needs no fixture: the extra argument must give exit code 2 with no simulated unit running.
TEST(DiscoverCommand, TakesNoArguments) {
    const testing::ProcessResult r = testing::RunProcess(TANDREL_CLI_PATH, {"discover", "x"}, {});
    EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
}  // namespace tandrel
