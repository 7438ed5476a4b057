// Searches, ageing, leaving units and a lost network.

#include <algorithm>
#include <thread>

#include "discovery/net/udp_broadcast.h"
#include "tests/service/eavesdropper.h"
#include "tests/service/engine_test_support.h"

namespace tandrel::service {
namespace {

TEST_F(EngineTest, ListsEachAnsweringUnitOnceAlthoughEverySearchGoesOutThreeTimes) {
    StartEngine();
    StartUnits({Unit("nas-a", "KEY-A"), Unit("nas-b", "KEY-B", "127.0.0.2")});
    Eavesdropper heard(port_);
    Search(7);

    EXPECT_EQ(SortedKnown(), (std::vector<std::string>{"KEY-A", "KEY-B"}));
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_ADDED, "KEY-A"), 1u);
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_ADDED, "KEY-B"), 1u);
    EXPECT_EQ(sink_.Count(NOTICE_SEARCH_DONE, 0), 1u);
    // Three identical search datagrams, each answered: the repeats were dropped unseen.
    EXPECT_EQ(heard.CountOf(DISC_SEARCH), 3u);
    EXPECT_EQ(heard.DistinctOf(DISC_SEARCH), 1u);
    EXPECT_EQ(heard.CountOf(DISC_ANNOUNCE), 6u);

    // A later search finds the same units unchanged: no notice but the listing and the end.
    sink_.Clear();
    Search(7);
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_CHANGED), 0u);
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_REMOVED), 0u);
    EXPECT_EQ(SortedKnown(), (std::vector<std::string>{"KEY-A", "KEY-B"}));
    for (const RecordedNotice& n : sink_.Snapshot()) {
        if (n.kind == NOTICE_NAS) {
            EXPECT_EQ(n.clientId, 7) << "only the asking client is told";
        }
    }
}

TEST_F(EngineTest, AUnitThatStopsAnsweringIsRemovedAtTheEndOfTheNextSearchNotBefore) {
    EngineSettings settings = Settings();
    settings.agingWindow = 1s;  // room for the answering unit on a loaded machine
    StartEngine(settings);
    StartUnits({Unit("nas-a", "KEY-A"), Unit("nas-b", "KEY-B")});
    Search(1);
    ASSERT_EQ(SortedKnown().size(), 2u);

    responder_->SetAnswering("KEY-B", false);
    engine_->StartSearch(1);
    ASSERT_TRUE(sink_.WaitFor(NOTICE_SEARCH_DONE, 0, 2));

    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_REMOVED, "KEY-B"), 1u);
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_REMOVED, "KEY-A"), 0u);
    EXPECT_EQ(SortedKnown(), (std::vector<std::string>{"KEY-A"}));
    // "Not before" read from the order of the notices, not from when the test looks: the second
    // search still lists the unit to its client, and the removal comes only with its end.
    const auto notices = sink_.Snapshot();
    auto indexOf = [&](auto match) {
        for (size_t i = 0; i < notices.size(); ++i) {
            if (match(notices[i])) return static_cast<int>(i);
        }
        return -1;
    };
    const int firstDone =
        indexOf([](const RecordedNotice& n) { return n.kind == NOTICE_SEARCH_DONE; });
    int listedAgain = -1;
    for (size_t i = static_cast<size_t>(firstDone) + 1; i < notices.size(); ++i) {
        const RecordedNotice& n = notices[i];
        if (n.kind == NOTICE_NAS && n.code == NAS_ADDED && n.key == "KEY-B") {
            listedAgain = static_cast<int>(i);
            break;
        }
    }
    const int removed = indexOf(
        [](const RecordedNotice& n) { return n.kind == NOTICE_NAS && n.code == NAS_REMOVED; });
    ASSERT_GE(firstDone, 0);
    EXPECT_GT(listedAgain, firstDone) << "still listed as the second search starts";
    EXPECT_GT(removed, listedAgain);
    EXPECT_EQ(removed, static_cast<int>(notices.size()) - 2) << "removed as the search ends";
    EXPECT_EQ(notices.back().kind, NOTICE_SEARCH_DONE);
    EXPECT_EQ(notices[static_cast<size_t>(removed)].clientId, 0) << "every client is told";
}

TEST_F(EngineTest, ASecondSearchWhileOneRunsGetsTheListAndSharesTheEnd) {
    EngineSettings settings = Settings();
    settings.agingWindow = 600ms;  // the second request surely comes while the first runs
    StartEngine(settings);
    StartUnits({Unit("nas-a", "KEY-A"), Unit("nas-b", "KEY-B")});
    Search(1);
    sink_.Clear();
    Eavesdropper heard(port_);

    engine_->StartSearch(1);
    std::this_thread::sleep_for(100ms);
    engine_->StartSearch(2);
    ASSERT_TRUE(sink_.WaitFor(NOTICE_SEARCH_DONE, 0, 1));
    std::this_thread::sleep_for(800ms);  // longer than an ageing window: no second end comes

    EXPECT_EQ(sink_.Count(NOTICE_SEARCH_DONE, 0), 1u);
    EXPECT_EQ(heard.DistinctOf(DISC_SEARCH), 1u) << "no second series of broadcasts";
    size_t listedToSecond = 0;
    for (const RecordedNotice& n : sink_.Snapshot()) {
        if (n.kind == NOTICE_NAS && n.code == NAS_ADDED && n.clientId == 2) ++listedToSecond;
    }
    EXPECT_EQ(listedToSecond, 2u);
}

TEST_F(EngineTest, AUnitThatLeavesIsRemovedAtOnce) {
    StartEngine();
    StartUnits({Unit("nas-a", "KEY-A"), Unit("nas-b", "KEY-B")});
    Search(1);
    ASSERT_TRUE(responder_->Leave("KEY-A"));
    ASSERT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_REMOVED, 1, "KEY-A"));
    EXPECT_EQ(SortedKnown(), (std::vector<std::string>{"KEY-B"}));
}

TEST_F(EngineTest, AChangedAnnouncementIsReportedAndAnUnchangedOneIsNot) {
    StartEngine();
    StartUnits({Unit("nas-a", "KEY-A")});
    Search(1);
    responder_->Announce("KEY-A", false);
    responder_->Announce("KEY-A", true);
    ASSERT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_CHANGED, 1, "KEY-A"));
    engine_->JoinProbes();
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_CHANGED), 1u);
}

TEST_F(EngineTest, WithoutANetworkASearchEmptiesTheListFirstAndStillBroadcasts) {
    std::atomic<bool> cablePulled{false};
    AddressSource source = [&](std::vector<LocalAddress>* out) {
        std::vector<LocalAddress> all;
        if (!ReadLocalAddresses(&all)) return false;
        *out = SelectAddresses(all, Settings());
        for (LocalAddress& a : *out)
            a.running = !cablePulled;
        return true;
    };
    StartEngine(Settings(), source);
    StartUnits({Unit("nas-a", "KEY-A"), Unit("nas-b", "KEY-B")});
    Search(1);
    sink_.Clear();
    Eavesdropper heard(port_);

    cablePulled = true;
    Search(1);
    const auto notices = sink_.Snapshot();
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, NAS_REMOVED);
    EXPECT_EQ(notices[1].code, NAS_REMOVED);
    EXPECT_EQ(notices[0].clientId, 0);
    EXPECT_EQ(heard.CountOf(DISC_SEARCH), 3u);
    // The units still answer on loopback, so they come back with this very search.
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_ADDED), 2u);
    responder_.reset();
    engine_.reset();  // before the flag its address source reads goes
}

// An announcement of `key` whose only interface lies outside every subnet the engine uses.
std::vector<uint8_t> UnreachableAnnouncement(const std::string& key) {
    const DiscoveredNas record = sim::UnitRecord(Unit("fake", key, "192.0.2.7"), DISC_ANNOUNCE);
    std::vector<uint8_t> buffer(kDiscMaxPacket + 4);
    uint8_t* packet = buffer.data();
    const int total = disc_pkt_encode(&packet, kDiscMaxPacket, &record);
    disc_pkt_scramble(buffer.data(), buffer.size());
    buffer.resize(static_cast<size_t>(std::max(total, 0)));
    return buffer;
}

TEST_F(EngineTest, AFloodOfUnreachableNewKeysNeitherHidesARealUnitNorGrowsTheLists) {
    EngineSettings settings = Settings();
    settings.maxKnown = 40;  // more than the probe threads, so a finished entry can always go
    settings.maxPending = 8;
    StartEngine(settings);
    StartUnits({Unit("nas-real", "REAL")});  // heard only once a search asks

    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        // From loopback, as the units do: the engine shares its port with the simulated one.
        for (int i = 0; flooding; ++i) {
            const std::vector<uint8_t> datagram =
                UnreachableAnnouncement("FAKE" + std::to_string(i));
            SendBroadcastFrom(Ip("127.0.0.1"), datagram.data(), datagram.size(), port_, 1s);
            std::this_thread::sleep_for(2ms);  // pace only: about 500 new keys a second
        }
    });
    std::atomic<size_t> mostKnown{0};
    std::atomic<size_t> mostPending{0};
    std::thread watch([&] {
        while (flooding) {
            mostKnown = std::max(mostKnown.load(), engine_->KnownKeys().size());
            mostPending = std::max(mostPending.load(), engine_->PendingCount());
            std::this_thread::sleep_for(1ms);
        }
    });
    const bool floodTookHold = sink_.WaitFor(NOTICE_NAS, NAS_ADDED, 100);
    engine_->StartSearch(7);
    const bool searchEnded = sink_.WaitFor(NOTICE_SEARCH_DONE, 0, 1);
    const bool realReached = sink_.WaitFor(NOTICE_NAS, NAS_REACH, 1, "REAL");
    flooding = false;
    flood.join();
    watch.join();
    engine_->JoinProbes();

    ASSERT_TRUE(floodTookHold);
    ASSERT_TRUE(searchEnded);
    EXPECT_GE(sink_.Count(NOTICE_NAS, NAS_ADDED, "REAL"), 1u) << "the search reported it";
    EXPECT_TRUE(realReached);
    EXPECT_EQ(sink_.Last(NOTICE_NAS, NAS_REACH, "REAL").record.reach[0],
              static_cast<uint32_t>(ReachState::Reachable));
    const std::vector<std::string> known = engine_->KnownKeys();
    EXPECT_TRUE(std::find(known.begin(), known.end(), "REAL") != known.end());
    EXPECT_LE(mostKnown.load(), settings.maxKnown);
    EXPECT_LE(mostPending.load(), settings.maxPending);
    EXPECT_LE(known.size(), settings.maxKnown);
    EXPECT_LE(engine_->PendingCount(), settings.maxPending);
    EXPECT_GT(sink_.Count(NOTICE_NAS, NAS_REMOVED), 0u) << "clients hear of the keys that gave way";
}

TEST_F(EngineTest, ALongListIsListedWithinItsBudgetWhilePacketsAreStillTaken) {
    EngineSettings settings = Settings();
    settings.listedNoticeGap = 5s;  // paced as slowly as that, ten units would take 45 s
    settings.listingBudget = 2s;
    StartEngine(settings);
    auto announce = [&](const std::string& key) {
        const std::vector<uint8_t> datagram = UnreachableAnnouncement(key);
        SendBroadcastFrom(Ip("127.0.0.1"), datagram.data(), datagram.size(), port_, 1s);
    };
    for (int i = 0; i < 10; ++i)
        announce("LISTED" + std::to_string(i));
    ASSERT_TRUE(sink_.WaitFor(NOTICE_NAS, NAS_ADDED, 10));

    std::thread search([&] { engine_->StartSearch(7); });
    auto listedTo7 = [&] {
        size_t n = 0;
        for (const RecordedNotice& r : sink_.Snapshot())
            n += r.kind == NOTICE_NAS && r.code == NAS_ADDED && r.clientId == 7 ? 1 : 0;
        return n;
    };
    // The first listed notice (ten came before it), then a new unit while the listing goes on.
    const bool listing = sink_.WaitFor(NOTICE_NAS, NAS_ADDED, 11);
    if (listing) announce("LATE");
    const bool ended = sink_.WaitFor(NOTICE_SEARCH_DONE, 0, 1, "", 10s);
    search.join();
    engine_->JoinProbes();

    ASSERT_TRUE(listing);
    EXPECT_TRUE(ended) << "the listing held up the search";
    EXPECT_EQ(listedTo7(), 10u);
    // Taken during the listing, not behind it: the list was not locked for the whole of it.
    const auto notices = sink_.Snapshot();
    int late = -1;
    int lastListed = -1;
    for (size_t i = 0; i < notices.size(); ++i) {
        const RecordedNotice& n = notices[i];
        if (n.kind != NOTICE_NAS || n.code != NAS_ADDED) continue;
        if (n.key == "LATE") late = static_cast<int>(i);
        if (n.clientId == 7) lastListed = static_cast<int>(i);
    }
    ASSERT_GE(late, 0);
    EXPECT_LT(late, lastListed);
    EXPECT_EQ(sink_.Count(NOTICE_NAS, NAS_ADDED, "LATE"), 1u) << "told once, not listed again";
}

TEST_F(EngineTest, AnEngineWithDiscoveryOffEndsSearchesEmpty) {
    EngineSettings settings = Settings();
    settings.enabled = false;
    StartEngine(settings);
    Eavesdropper heard(port_);
    Search(3);
    EXPECT_TRUE(engine_->KnownKeys().empty());
    EXPECT_EQ(heard.Datagrams().size(), 0u);
}

}  // namespace
}  // namespace tandrel::service
