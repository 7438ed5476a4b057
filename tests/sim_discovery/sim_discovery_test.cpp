// Simulated discovery units: their descriptions, their records, and nas-sim running them.

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "discovery/codec/disc_packet.h"
#include "discovery/net/udp_broadcast.h"
#include "sim/discovery/discovery_options.h"
#include "tests/harborlink_support/child_process.h"
#include "tests/harborlink_support/confined_env.h"
#include "tests/service/eavesdropper.h"
#include "tests/service/engine_test_support.h"

namespace tandrel::sim {
namespace {

using namespace std::chrono_literals;

TEST(DiscoveryUnitText, ReadsEveryField) {
    SimDiscoveryUnit u;
    std::string error;
    // The description is a comma-separated list of name=value pairs in which iface may occur more
    // than once, each adding one interface in the order given.
    ASSERT_TRUE(ParseDiscoveryUnit(
        "name=nas1,key=00113200A1B2,model=VN-4200,iface=lan1/10.0.0.5/00:11:32:00:00:01,"
        "iface=lagg1/10.0.0.6/00:11:32:00:00:02/down,mode=1,web=5001,https=1,ask=-266,"
        "reach=-1,change=3,task=5566+5570,asktext=idle",
        &u, &error))
        << error;
    EXPECT_EQ(u.name, "nas1");
    EXPECT_EQ(u.key, "00113200A1B2");
    EXPECT_EQ(u.model, "VN-4200");
    ASSERT_EQ(u.interfaces.size(), 2u);
    EXPECT_EQ(u.interfaces[1].address, service::Ip("10.0.0.6"));
    // A fourth part of "/down" clears linked. The first interface has only three parts, name,
    // address and MAC.
    EXPECT_FALSE(u.interfaces[1].linked);
    EXPECT_EQ(u.aggregationMode, 1);
    EXPECT_EQ(u.webPort, 5001u);
    EXPECT_TRUE(u.webHttps);
    EXPECT_EQ(u.askResult, -266);
    EXPECT_EQ(u.reachResult, -1);
    EXPECT_EQ(u.changeResult, 3);
    // A plus sign parts the task codes because the comma already ends the field.
    EXPECT_EQ(u.taskCodes, (std::vector<int32_t>{5566, 5570}));
    EXPECT_EQ(u.askText, "idle");
}

TEST(DiscoveryUnitText, RefusesWhatItCannotRead) {
    // Each text is wrong in one way, so a refusal points at one rule. The key with 20 characters
    // breaks the length limit, and 70000 does not fit a 16-bit port.
    for (const char* text : {
             "key=K",                            // no name
             "name=n",                           // no key
             "name=n,key=0123456789ABCDEFGHIJ",  // key too long for the packet
             "name=n,key=K,iface=lan1/10.0.0.300/00:11:32:00:00:01",
             "name=n,key=K,iface=lan1/10.0.0.1/0011",
             "name=n,key=K,iface=lan1/10.0.0.1/00:11:32:00:00:01/up",
             "name=n,key=K,web=70000",
             "name=n,key=K,task=5566+x",
             "name=n,key=K,colour=blue",
             "name=n,key=K,https",
         }) {
        SimDiscoveryUnit u;
        // A fresh string for each text, so that a message left by the one before cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(ParseDiscoveryUnit(text, &u, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    DiscoveryConfig config;
    std::string error;
    EXPECT_FALSE(ApplyDiscoveryOption("--discovery-address", "localhost", &config, &error));
    EXPECT_FALSE(ApplyDiscoveryOption("--discovery-port", "0", &config, &error));
    // The same option with a usable number, which shows that 0 was refused for its value and not
    // for the option's name.
    EXPECT_TRUE(ApplyDiscoveryOption("--discovery-port", "47000", &config, &error));
    EXPECT_EQ(config.port, 47000);
}

TEST(DiscoveryUnitText, InterfaceNamesGiveKindAndNumber) {
    SimDiscoveryUnit u = service::Unit("n", "K");
    u.interfaces = {{"lan2", service::Ip("10.0.0.2"), "m", true},
                    {"LAGG2", service::Ip("10.0.0.9"), "m", true},
                    {"usb", service::Ip("10.0.0.7"), "m", true},
                    {"wlan", service::Ip("10.0.0.8"), "m", false}};
    const DiscoveredNas n = UnitRecord(u, DISC_ANNOUNCE);
    // An assertion, so that the loop below does not read interfaces that were not filled.
    ASSERT_EQ(n.interfaceCount, 4);
    struct Expect {
        uint32_t kind, number, linkState;
    } expected[] = {{0, 1, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 0}};
    // The number in the name counts from one and the record's from zero: "lan2" gives kind 0,
    // number 1. "LAGG2" gives kind 1, number 1, so capitals do not matter. The two names without
    // digits share kind 2 and differ in number. The link state follows the last field.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(n.interfaces[i].kind(), expected[i].kind) << i;
        EXPECT_EQ(n.interfaces[i].number(), expected[i].number) << i;
        EXPECT_EQ(n.interfaces[i].linkState(), expected[i].linkState) << i;
    }
}

// Sends one header-only search from loopback to `port`.
void Search(uint16_t port) {
    // Four bytes longer than the largest packet, and the scrambling is given this full size,
    // although only the header goes out. A failed assertion here leaves just this helper, so the
    // test goes on and fails later for want of answers.
    uint8_t buffer[kDiscMaxPacket + 4] = {};
    uint8_t* packet = buffer;
    ASSERT_EQ(disc_pkt_init(&packet, kDiscMaxPacket, DISC_SEARCH), 0);
    ASSERT_EQ(disc_pkt_scramble(buffer, sizeof buffer), 0);
    ASSERT_EQ(SendBroadcastFrom(service::Ip("127.0.0.1"), buffer, kDiscHeaderLen, port, 1s), 0);
}

// The keys of the units whose `command` packets were heard.
std::vector<std::string> KeysOf(const service::Eavesdropper& heard, int command) {
    std::vector<std::string> keys;
    // Each datagram is taken by value because it is enlarged and descrambled in place; the
    // listener's own stay as they were heard and can be read again by the next poll.
    for (auto d : heard.Datagrams()) {
        int total = 0;
        DiscoveredNas n;
        // Done before the command byte is read, so that even a very short datagram can be indexed
        // there.
        d.resize(kDiscMaxPacket + 4);
        // The order matters: the command is compared while the packet is still scrambled, and the
        // check sets the total length that the next two calls need. A packet that fails at any
        // step is skipped.
        if (d[kDiscOffCommand] != command || disc_pkt_check(d.data(), d.size(), &total) < 0 ||
            disc_pkt_descramble(d.data(), static_cast<size_t>(total)) < 0 ||
            disc_pkt_decode(d.data(), static_cast<size_t>(total), &n) < 0) {
            continue;
        }
        // Repeats are kept, so a unit heard twice appears twice and the comparisons below would
        // fail.
        keys.emplace_back(n.nasKey);
    }
    return keys;
}

TEST(NasSimDiscovery, TheProgramAnswersSearchesAndLeavesWhenStopped) {
    const uint16_t port = hltest::FreeUdpPort();
    // Listening starts before the program does, so that its first announcements are not missed.
    service::Eavesdropper heard(port);
    hltest::ChildProcess sim(
        NAS_SIM_PATH, {"--no-https", "--discovery-port", std::to_string(port), "--discovery-unit",
                       "name=nas1,key=SIM-1,iface=lan1/127.0.0.1/00:11:32:00:00:01",
                       "--discovery-unit", "name=nas2,key=SIM-2"});
    ASSERT_TRUE(sim.WaitForLine("discovery=" + std::to_string(port), 10s));
    // The announcements made at start may still be on their way when the port is reported; a
    // busy machine delivers them after the search's answers otherwise.
    for (int i = 0; i < 500 && KeysOf(heard, DISC_ANNOUNCE).size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // Without this the announcements made at start would satisfy the next loop, whether or not the
    // search was answered.
    heard.Clear();
    Search(port);
    for (int i = 0; i < 200 && KeysOf(heard, DISC_ANNOUNCE).size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    auto announced = KeysOf(heard, DISC_ANNOUNCE);
    // Datagrams come in no promised order, so both lists are sorted before they are compared.
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ(announced, (std::vector<std::string>{"SIM-1", "SIM-2"}));

    sim.Signal(SIGTERM);
    ASSERT_TRUE(sim.Wait(10s).has_value());
    // The process has ended, but its last packets may not have been read yet, so they are polled
    // for up to 100 times 10 ms, one second.
    auto left = KeysOf(heard, DISC_LEAVE);
    for (int i = 0; i < 100 && left.size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
        left = KeysOf(heard, DISC_LEAVE);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"SIM-1", "SIM-2"}));
}

TEST(NasSimDiscovery, ABadUnitStopsTheProgram) {
    hltest::ChildProcess sim(NAS_SIM_PATH, {"--discovery-unit", "name=only-a-name"});
    const auto status = sim.Wait(10s);
    ASSERT_TRUE(status.has_value());
    // The exit code means something only after a normal exit, so a crash fails here as well.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2);
}

}  // namespace
}  // namespace tandrel::sim
