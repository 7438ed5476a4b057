// Requests forwarded for clients, the engine's own reachability requests, and probing.

#include <thread>

#include "tests/service/eavesdropper.h"
#include "tests/service/engine_test_support.h"

namespace tandrel::service {
namespace {

TEST_F(EngineTest, AskRepliesComeBackWithTheirCodeAndTheRequestParameters) {
    // The notice code is a reduced form of the unit's answer: 0 stays 0, -266 becomes 3, -261
    // becomes 2, and the other values become 1, including the positive 77.
    struct Case {
        int32_t resultCode;
        int32_t noticeCode;
    } cases[] = {{0, 0}, {-266, 3}, {-261, 2}, {-255, 1}, {-250, 1}, {77, 1}};
    std::vector<sim::SimDiscoveryUnit> units;
    for (size_t i = 0; i < std::size(cases); ++i) {
        units.push_back(Unit("nas", "ASK-" + std::to_string(i)));
        units.back().askResult = cases[i].resultCode;
        units.back().askText = "state-" + std::to_string(i);
    }
    StartEngine();
    StartUnits(units);
    Search(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "ASK-" + std::to_string(i);
        // The client number and the last parameter change with the case, so an answer matched to
        // the wrong request would show up.
        engine_->Forward(RequestMessage(REQ_ASK, 40 + static_cast<int32_t>(i), key, 1, "admin",
                                        "secret-" + std::to_string(i)));
        ASSERT_TRUE(sink_.WaitFor(NOTICE_RESULT, cases[i].noticeCode, 1, key)) << key;
        const RecordedNotice result = sink_.Last(NOTICE_RESULT, cases[i].noticeCode, key);
        EXPECT_EQ(result.clientId, 40 + static_cast<int32_t>(i)) << "only the asking client";
        const ClientNasRecord decoded = result.Decoded();
        // The notice joins two sources: these two parameters come from the request, while the text
        // below is what the unit answered.
        EXPECT_STREQ(decoded.nas.param9, "admin") << key;
        EXPECT_STREQ(decoded.nas.param10, ("secret-" + std::to_string(i)).c_str()) << key;
        EXPECT_STREQ(decoded.nas.text7, ("state-" + std::to_string(i)).c_str()) << key;
        EXPECT_STREQ(decoded.nas.hostName, "nas") << key;
    }
    // Every answer ends its request, whether it reported success or not.
    EXPECT_EQ(engine_->PendingCount(), 0u);
}

TEST_F(EngineTest, TaskProgressFollowsTheRequestUntilAFinalCode) {
    // Read together, the cases give the mapping: 5566 to 0, 5567 to 3, 5568 to 2, 5569 to 4 and
    // 5570 to 1. Only 5568 and 5570 are final; a request whose last reply is 5567 stays pending.
    struct Case {
        std::vector<int32_t> replies;
        std::vector<int32_t> codes;
        size_t pendingAfter;
    } cases[] = {
        {{5566, 5567, 5570}, {0, 3, 1}, 0},
        {{5569, 5568}, {4, 2}, 0},
        {{5567}, {3}, 1},
        {{5566, 1234, 5570}, {0, 1}, 0},  // unknown codes change nothing
    };
    std::vector<sim::SimDiscoveryUnit> units;
    for (size_t i = 0; i < std::size(cases); ++i) {
        units.push_back(Unit("nas", "TASK-" + std::to_string(i)));
        units.back().taskCodes = cases[i].replies;
    }
    StartEngine();
    StartUnits(units);
    Search(1);
    size_t pending = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "TASK-" + std::to_string(i);
        // Emptied for each case, so the codes collected below belong to this request alone and
        // their order can be compared.
        sink_.Clear();
        engine_->Forward(RequestMessage(REQ_TASK, 9, key, 0x2000 | 0x20));
        const int32_t last = cases[i].codes.back();
        ASSERT_TRUE(sink_.WaitFor(NOTICE_PROGRESS, last, 1, key)) << key;
        engine_->JoinProbes();
        std::vector<int32_t> codes;
        for (const RecordedNotice& n : sink_.Snapshot()) {
            if (n.kind == NOTICE_PROGRESS) {
                codes.push_back(n.code);
                EXPECT_EQ(n.clientId, 9);
            }
        }
        EXPECT_EQ(codes, cases[i].codes) << key;
        // A running total, because the third request never ends and is still counted in the last
        // case: the expected counts are 0, 0, 1 and 1.
        pending += cases[i].pendingAfter;
        EXPECT_EQ(engine_->PendingCount(), pending) << key;
    }
}

TEST_F(EngineTest, ARefusedChangeIsReportedToItsClientAndAnAcceptedOneEndsWithTheChange) {
    sim::SimDiscoveryUnit refusing = Unit("nas-r", "REFUSES");
    refusing.changeResult = 5;
    StartEngine();
    StartUnits({refusing, Unit("nas-a", "ACCEPTS")});
    Search(1);

    engine_->Forward(RequestMessage(REQ_CHANGE, 12, "REFUSES", 0x10));
    ASSERT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_REQUEST_FAILED, 1, "REFUSES"));
    // The failure carries the number of the client that asked, so the others can tell it is not
    // theirs.
    EXPECT_EQ(sink_.Last(NOTICE_NAS, NAS_REQUEST_FAILED, "REFUSES").clientId, 12);

    engine_->Forward(RequestMessage(REQ_CHANGE, 12, "ACCEPTS", 0x10));
    ASSERT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_CHANGED, 1, "ACCEPTS"));
    engine_->JoinProbes();
    // Covers both requests: the refusal ended the first, and the unit's change ended the second.
    EXPECT_EQ(engine_->PendingCount(), 0u);
}

TEST_F(EngineTest, UntrackedSendsAndBadPacketsLeaveNothingPending) {
    StartEngine();
    StartUnits({Unit("nas-a", "KEY-A")});
    Search(1);
    // An ask would normally be tracked until its answer comes, so it has to be rejected before it
    // is recorded as pending.
    ClientMessage bad = RequestMessage(REQ_ASK, 3, "KEY-A", 1);
    bad.packet[0] = 'X';  // not a packet
    engine_->Forward(bad);
    // These two kinds are sent on without waiting for an answer, so nothing may be left to expire.
    engine_->Forward(RequestMessage(REQ_SEND, 3, "KEY-A", 0x40));
    engine_->Forward(RequestMessage(REQ_SEND5, 3, "KEY-A", 0x40));
    EXPECT_EQ(engine_->PendingCount(), 0u);
}

TEST_F(EngineTest, ReachableInterfacesAreProbedOverTheirSchemeAndPort) {
    sim::SimDiscoveryUnit web = Unit("nas-w", "WEB", "127.0.0.2");
    web.webHttps = true;
    web.webPort = 5001;
    // The last value says whether the interface has a link; false here, so the second address must
    // not appear among the probed URLs.
    web.interfaces.push_back({"lan2", Ip("127.0.0.3"), "00:11:32:00:00:02", false});
    StartEngine();
    StartUnits({web});
    Search(1);
    ASSERT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_REACH, 1, "WEB"));
    // The scheme comes from webHttps and the port from webPort, giving one URL for the one
    // interface with a link.
    EXPECT_EQ(probes_.Urls(), (std::vector<std::string>{"https://127.0.0.2:5001"}));
    const ClientNasRecord reach = sink_.Last(NOTICE_NAS, NAS_REACH, "WEB").Decoded();
    EXPECT_EQ(reach.reach[0], ReachState::Reachable);
    EXPECT_EQ(reach.reach[1], ReachState::NotProbed) << "no link: not probed";
    EXPECT_TRUE(responder_->Requests().empty()) << "a reachable unit is not asked";
}

TEST_F(EngineTest, AnUnreachableUnitIsAskedWhetherItCanBeReached) {
    struct Case {
        // When the probe fails, the unit's own answer decides the state of the slot: 0 sets it
        // back to be probed, -3 marks the request as refused. A unit without interfaces has no
        // slot to update, but is asked all the same.
        std::vector<sim::SimInterface> interfaces;
        int32_t reachResult;
        ReachState expected;  // of slot 0 in the NAS_REACH notice
    } cases[] = {
        {{{"lan1", Ip("127.0.0.1"), "00:11:32:00:00:01", true}}, 0, ReachState::ToProbe},
        {{{"lan1", Ip("127.0.0.1"), "00:11:32:00:00:01", true}}, -3, ReachState::RequestRefused},
        {{}, 0, ReachState::NotProbed},  // no interface at all: never probed, still asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reachResult);
        sink_.Clear();
        // Makes the probes fail, which is what leads the engine to ask the unit itself.
        probes_.Answer(false);
        sim::SimDiscoveryUnit unit = Unit("nas-u", "UNREACH");
        unit.interfaces = c.interfaces;
        unit.reachResult = c.reachResult;
        // Each round gets a new unit and engine on a new port, so datagrams still under way from
        // the previous round cannot reach them and add to the count of requests.
        responder_.reset();
        engine_.reset();
        port_ = hltest::FreeUdpPort();
        StartEngine();
        StartUnits({unit});
        Search(1);
        ASSERT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_REACH, 1, "UNREACH"));
        const auto requests = responder_->Requests();
        ASSERT_EQ(requests.size(), 1u) << "asked once although three copies went out";
        EXPECT_EQ(requests[0].requestFlags, DiscoveryEngine::kReachFlags);
        EXPECT_STREQ(requests[0].requesterIp, "127.0.0.1");
        EXPECT_EQ(sink_.Last(NOTICE_NAS, NAS_REACH, "UNREACH").Decoded().reach[0], c.expected);
        EXPECT_EQ(engine_->PendingCount(), 0u);
    }
}

TEST_F(EngineTest, WakeOnLanSendsTheMagicPacketThreeTimesFromTheAddressesInUse) {
    const uint16_t wakePort = hltest::FreeUdpPort();
    EngineSettings settings = Settings();
    settings.wakeOnLanPort = wakePort;
    StartEngine(settings);
    // Opened before the first send, because a UDP datagram that arrives while nobody listens is
    // lost.
    Eavesdropper heard(wakePort);
    EXPECT_EQ(engine_->WakeOnLan("00:11:32:a1:b2:c3"), 0);
    // Text that is not a hardware address is refused with -1 instead of being sent.
    EXPECT_EQ(engine_->WakeOnLan("not a mac address"), -1);
    // Waits for at most 100 steps of 10 ms, about a second, and stops early once three datagrams
    // are in.
    for (int i = 0; i < 100 && heard.Datagrams().size() < 3; ++i)
        std::this_thread::sleep_for(10ms);
    const auto datagrams = heard.Datagrams();
    ASSERT_EQ(datagrams.size(), 3u);
    for (const auto& d : datagrams) {
        // Six bytes of 0xFF and 16 copies of six bytes make 102. Byte 6 opens the first copy and
        // byte 101 closes the last, so both ends of the address are checked.
        ASSERT_EQ(d.size(), 102u);
        EXPECT_EQ(d[0], 0xFF);
        EXPECT_EQ(d[6], 0x00);
        EXPECT_EQ(d[101], 0xC3);
    }
}

}  // namespace
}  // namespace tandrel::service
