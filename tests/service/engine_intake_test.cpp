// Datagrams as they arrive: malformed ones, repeats, and interfaces the engine does not use.

#include <net/if.h>

#include <condition_variable>
#include <mutex>

#include "discovery/codec/byte_order.h"
#include "tests/service/engine_test_support.h"

namespace tandrel::service {
namespace {

std::vector<uint8_t> Announcement(const std::string& key, const char* address = "127.0.0.1") {
    const DiscoveredNas record = sim::UnitRecord(Unit("nas", key, address), DISC_ANNOUNCE);
    std::vector<uint8_t> buffer(kDiscMaxPacket + 4);
    uint8_t* packet = buffer.data();
    const int total = disc_pkt_encode(&packet, kDiscMaxPacket, &record);
    disc_pkt_scramble(buffer.data(), buffer.size());
    buffer.resize(static_cast<size_t>(total));
    return buffer;
}

// The same announcement scrambled anew with the check byte of `sent`, as a unit sends it again:
// a new datagram of an unchanged unit.
std::vector<uint8_t> UnchangedCopy(const std::vector<uint8_t>& sent) {
    std::vector<uint8_t> plain = sent;
    plain.resize(kDiscMaxPacket + 4);
    disc_pkt_descramble(plain.data(), sent.size());
    for (int attempt = 0; attempt < 4096; ++attempt) {
        std::vector<uint8_t> copy = plain;
        disc_pkt_scramble(copy.data(), copy.size());
        copy.resize(sent.size());
        if (copy[kDiscOffCheck] == sent[kDiscOffCheck] && copy != sent) return copy;
    }
    return {};
}

class IntakeTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Not started: datagrams are fed directly, as the receiver would.
        engine_ =
            std::make_unique<DiscoveryEngine>(Settings(), sink_, AddressSource{}, probes_.Probe());
    }
    void Feed(std::vector<uint8_t> datagram, unsigned ifindex = if_nametoindex("lo"),
              bool join = true, uint32_t source = 0) {
        const size_t size = datagram.size();
        datagram.resize(kDiscMaxPacket + 4);
        engine_->AcceptDatagram(datagram.data(), std::min<size_t>(size, kDiscMaxPacket), ifindex,
                                source);
        if (join) engine_->JoinProbes();
    }
};

TEST_F(IntakeTest, MalformedDatagramsAreDroppedWithoutHarm) {
    const std::vector<uint8_t> good = Announcement("GOOD");
    // Each case damages a fresh copy of the good datagram in one way. The engine is not rebuilt
    // between cases, so a key let in by one would still show in the next.
    struct Case {
        const char* label;
        std::function<void(std::vector<uint8_t>&)> mangle;
    } cases[] = {
        {"empty", [](auto& d) { d.clear(); }},
        {"header only half there", [](auto& d) { d.resize(20); }},
        {"wrong magic", [](auto& d) { d[0] = 'X'; }},
        {"unknown command", [](auto& d) { d[kDiscOffCommand] = 9; }},
        {"unknown state", [](auto& d) { d[kDiscOffState] = 7; }},
        {"bad check byte", [](auto& d) { d[kDiscOffCheck] ^= 0x55; }},
        {"payload flipped", [](auto& d) { d[40] ^= 0x01; }},
        {"cut short", [](auto& d) { d.resize(d.size() - 8); }},
        {"total length past the datagram",
         [](auto& d) { disc_bytes::Put16(d.data() + kDiscOffTotalLen, 2048); }},
        {"total length ragged",
         [](auto& d) { disc_bytes::Put16(d.data() + kDiscOffTotalLen, 41); }},
        {"random bytes",
         [](auto& d) {
             // Looks random but is the same on every run: 11, 48, 85 and so on, wrapping at 256,
             // so byte 7 is 270 - 256 = 14.
             for (size_t i = 0; i < d.size(); ++i)
                 d[i] = static_cast<uint8_t>(i * 37 + 11);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> datagram = good;
        c.mangle(datagram);
        Feed(datagram);
        EXPECT_TRUE(engine_->KnownKeys().empty()) << c.label;
    }
    // The undamaged datagram is accepted by the same engine, which shows that the damage caused
    // the drops and that the rejected ones left nothing in its way.
    Feed(good);
    EXPECT_EQ(engine_->KnownKeys(), (std::vector<std::string>{"GOOD"}));
}

TEST_F(IntakeTest, ARepeatedDatagramIsTakenOnce) {
    const std::vector<uint8_t> a = Announcement("KEY-A");
    for (int i = 0; i < 3; ++i)
        Feed(a);
    // Both effects are counted: the client hears of the unit once, and the two repeats start no
    // further probe.
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_ADDED), 1u);
    EXPECT_EQ(probes_.Urls().size(), 1u) << "probed once";
}

TEST_F(IntakeTest, BusyProbesNeverKeepAPacketOutAndOneSenderCannotTakeEveryProbe) {
    // KEY-A's probe hangs until the gate opens; KEY-B comes meanwhile.
    struct Case {
        const char* label;
        size_t threads;
        size_t perSource;
        const char* sourceOfB;
        bool probedAtOnce;  // else with its next copy, once A's probe is over
    } cases[] = {
        {"every probe thread busy", 1, 4, "127.0.0.9", false},
        {"every thread its sender may use busy", 32, 1, "127.0.0.9", false},
        {"another sender's threads busy", 32, 1, "127.0.0.8", true},
    };
    const unsigned lo = if_nametoindex("lo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::mutex mutex;
        std::condition_variable changed;
        bool probing = false;
        bool open = false;
        ReachProbe gate = [&](const std::string& url) {
            if (url.find("127.0.0.5") == std::string::npos) return true;
            std::unique_lock<std::mutex> lock(mutex);
            probing = true;
            changed.notify_all();
            changed.wait(lock, [&] { return open; });
            return true;
        };
        sink_.Clear();
        EngineSettings settings = Settings();
        settings.maxProbeThreads = c.threads;
        settings.maxProbesPerSource = c.perSource;
        engine_ = std::make_unique<DiscoveryEngine>(settings, sink_, AddressSource{}, gate);
        const std::vector<uint8_t> b = Announcement("KEY-B");
        Feed(Announcement("KEY-A", "127.0.0.5"), lo, false, Ip("127.0.0.9"));
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return probing; }));
        }
        Feed(b, lo, false, Ip(c.sourceOfB));
        // Taken at once, whatever probing does: listed to the clients before any probe of it.
        EXPECT_EQ(SortedKnown(), (std::vector<std::string>{"KEY-A", "KEY-B"}));
        EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_ADDED, "KEY-B"), 1u);
        if (c.probedAtOnce) {
            EXPECT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_REACH, 1, "KEY-B"));
        } else {
            EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_REACH, "KEY-B"), 0u);
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
        engine_->JoinProbes();
        // Its next copy (a new datagram of the unchanged unit) makes the probe that was left out,
        // and only that one: a probed unit is not probed again for an unchanged packet.
        Feed(UnchangedCopy(b), lo, true, Ip(c.sourceOfB));
        Feed(UnchangedCopy(b), lo, true, Ip(c.sourceOfB));
        EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_CHANGED, "KEY-B"), 0u);
        EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_REACH, "KEY-B"), 1u);
        EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_ADDED, "KEY-B"), 1u);
        engine_.reset();  // before the gate goes
    }
}

TEST_F(IntakeTest, DatagramsFromInterfacesNotInUseAreIgnored) {
    // Zero is no valid interface index and 9999 stands for one the engine does not use. The
    // packets are otherwise well formed, so the index alone decides.
    Feed(Announcement("ELSEWHERE"), 0);
    Feed(Announcement("ELSEWHERE"), 9999);
    EXPECT_TRUE(engine_->KnownKeys().empty());
}

TEST_F(IntakeTest, OwnBroadcastsAndRequestsAreNotNasPackets) {
    for (int command : {DISC_STOP, DISC_SEARCH, DISC_REQUEST}) {
        DiscoveredNas record = sim::UnitRecord(Unit("nas", "SELF"), command);
        record.requestFlags = 1;
        std::vector<uint8_t> buffer(kDiscMaxPacket + 4);
        uint8_t* packet = buffer.data();
        const int total = disc_pkt_encode(&packet, kDiscMaxPacket, &record);
        // A failed encoding must stop here, as a negative total would become a huge size in the
        // resize below.
        ASSERT_GT(total, 0);
        buffer.resize(static_cast<size_t>(total));
        Feed(buffer);
    }
    EXPECT_TRUE(engine_->KnownKeys().empty());
    EXPECT_TRUE(sink_.Snapshot().empty());
}

TEST_F(IntakeTest, AnUnreachableUnitIsProbedOncePerVersionNotPerCopy) {
    probes_.Answer(false);
    auto version = [](const char* name) {
        const DiscoveredNas record =
            sim::UnitRecord(Unit(name, "KEY-U", "127.0.0.5"), DISC_ANNOUNCE);
        std::vector<uint8_t> buffer(kDiscMaxPacket + 4);
        uint8_t* packet = buffer.data();
        const int total = disc_pkt_encode(&packet, kDiscMaxPacket, &record);
        disc_pkt_scramble(buffer.data(), buffer.size());
        buffer.resize(static_cast<size_t>(total));
        return buffer;
    };
    Feed(version("first"));  // probed, and asked whether it can be reached
    const std::vector<uint8_t> second = version("second");
    Feed(second);  // changed: probed again while the first request still waits
    ASSERT_EQ(probes_.Urls().size(), 2u);
    for (int i = 0; i < 3; ++i)
        Feed(UnchangedCopy(second));
    EXPECT_EQ(probes_.Urls().size(), 2u) << "copies of an unchanged unit are not probed";
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_CHANGED, "KEY-U"), 1u);
}

TEST_F(IntakeTest, AReplyFromAnUnknownUnitChangesNothing) {
    DiscoveredNas record = sim::UnitRecord(Unit("nas", "STRANGER"), DISC_REPLY);
    // The same flags the engine puts on its own reachability requests, so this looks like the
    // answer to one, yet no announcement from the unit came before it.
    record.requestFlags = DiscoveryEngine::kReachFlags;
    std::vector<uint8_t> buffer(kDiscMaxPacket + 4);
    uint8_t* packet = buffer.data();
    buffer.resize(static_cast<size_t>(disc_pkt_encode(&packet, kDiscMaxPacket, &record)));
    Feed(buffer);
    EXPECT_TRUE(sink_.Snapshot().empty());
}

}  // namespace
}  // namespace tandrel::service
