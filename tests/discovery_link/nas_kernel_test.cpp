// The kernel's list under the link's events, and the callbacks it makes.

#include "discovery/kernel/nas_kernel.h"

#include <gtest/gtest.h>

#include "tests/discovery_link/test_records.h"

namespace tandrel {
namespace {

using test::Record;

// The defaulted comparison lets a test check code, key and both parameters in one expectation.
struct Result {
    int code;
    std::u16string key, param9, param10;
    bool operator==(const Result&) const = default;
};

// Keeps what the callbacks delivered, in order of arrival and apart by kind, so tests can compare
// whole sequences.
struct Heard {
    std::vector<std::pair<int, std::u16string>> nas;
    std::vector<Result> results;
    std::vector<std::pair<int, int>> progress;
};

// Installs three callbacks that append to heard_. The tests call the kernel's On... methods
// directly, so events are handled on the test's own thread and heard_ needs no lock.
class KernelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kernel_.SetNasCallback([this](int event, const std::u16string& key) {
            heard_.nas.push_back({event, key});
        });
        kernel_.SetResultCallback([this](int code, const std::u16string& key,
                                         const std::u16string& p9, const std::u16string& p10) {
            heard_.results.push_back({code, key, p9, p10});
        });
        kernel_.SetProgressCallback([this](int code, int step) {
            heard_.progress.push_back({code, step});
        });
    }
    CNasKernel kernel_;  // never initialised: events are fed as the dispatcher would
    Heard heard_;
};

// Follows the list through ignored events, then through add, change, reach, failure and removal,
// and compares the full callback sequence at the end.
TEST_F(KernelTest, ListEventsChangeTheListAndTellTheWindowOnlyWhenTheyApply) {
    const ClientNasRecord a = Record("KEY-A", "nas-a", 0, {{0, 0, "lan1", "10.0.0.1", "m"}});
    ClientNasRecord a2 = a;
    // Only the host name differs. The key stays KEY-A, and that is how the change finds the stored
    // record.
    test::Put(a2.nas.hostName, "nas-a-renamed");
    const ClientNasRecord b = Record("KEY-B", "nas-b", 0, {});

    kernel_.OnNasChanged(a);  // not listed: ignored, no callback
    kernel_.OnNasReach(a);
    kernel_.OnNasRemoved(a);
    EXPECT_EQ(kernel_.GetNasCount(), 0);
    EXPECT_TRUE(heard_.nas.empty());

    kernel_.OnNasAdded(a);
    kernel_.OnNasAdded(b);
    kernel_.OnNasChanged(a2);
    kernel_.OnNasReach(b);
    kernel_.OnRequestFailed(b);
    kernel_.OnNasRemoved(b);
    kernel_.OnSearchDone();
    // The first number is the event: 1 added, 0 changed, 3 reach, 4 request failed, 2 removed, 5
    // search done. The last concerns no single unit, so its key is empty.
    EXPECT_EQ(heard_.nas, (std::vector<std::pair<int, std::u16string>>{{1, u"KEY-A"},
                                                                       {1, u"KEY-B"},
                                                                       {0, u"KEY-A"},
                                                                       {3, u"KEY-B"},
                                                                       {4, u"KEY-B"},
                                                                       {2, u"KEY-B"},
                                                                       {5, u""}}));
    ASSERT_EQ(kernel_.GetNasCount(), 1);
    EXPECT_EQ(kernel_.GetNasText(0, 3), "nas-a-renamed");
    EXPECT_EQ(kernel_.FindNas(u"KEY-A"), 0);
    EXPECT_EQ(kernel_.FindNas(u"KEY-B"), -1);
    EXPECT_EQ(kernel_.FindNas(u"KEY-\u0100"), -1) << "not a single-byte key";

    kernel_.OnSearchStarting();
    EXPECT_EQ(kernel_.GetNasCount(), 0) << "a search starts from an empty list";
}

TEST_F(KernelTest, QueriesOutOfRangeGiveEmptyTextsAndMinusOne) {
    kernel_.OnNasAdded(Record("KEY-A", "nas-a", 0, {{0, 0, "lan1", "10.0.0.1", "m"}}));
    // With one unit listed only index 0 is valid; 1 is the first index past the end. Texts come
    // back empty, values as -1 and the interface count as 0.
    for (int index : {-1, 1, 50}) {
        EXPECT_EQ(kernel_.GetNasText(index, 3), "");
        EXPECT_EQ(kernel_.GetNasValue(index, 19), -1);
        EXPECT_EQ(kernel_.GetInterfaceCount(index, NETIF_LAN), 0);
        EXPECT_EQ(kernel_.GetInterfaceText(index, 0, 3, NETIF_LAN), "");
        EXPECT_EQ(kernel_.GetInterfaceValue(index, 0, 12, NETIF_LAN), -1);
    }
    // The index is valid here, but property 2 is not a number property, which gives the same -1.
    EXPECT_EQ(kernel_.GetNasValue(0, 2), -1);
    EXPECT_EQ(kernel_.GetInterfaceText(0, 0, 7, NETIF_LAN), "LAN 1");
    EXPECT_EQ(kernel_.ListRows("KEY-A").size(), 1u);
    EXPECT_TRUE(kernel_.ListRows("KEY-Z").empty());
}

// The result carries a different host name and a new text7. Only text7 may reach the stored
// record, while param9 and param10 go to the callback.
TEST_F(KernelTest, ARequestResultRefreshesTheStoredStateTextOfAListedUnit) {
    ClientNasRecord stored = Record("KEY-A", "nas-a", 0, {});
    test::Put(stored.nas.text7, "old");
    kernel_.OnNasAdded(stored);
    ClientNasRecord result = Record("KEY-A", "other-name", 0, {});
    test::Put(result.nas.text7, "new");
    test::Put(result.nas.param9, "admin");
    test::Put(result.nas.param10, "x");
    kernel_.OnRequestResult(3, result);
    // KEY-Z was never added, so this result must produce no callback; the size check below would
    // otherwise see two.
    kernel_.OnRequestResult(0, Record("KEY-Z", "z", 0, {}));  // not listed: nothing

    EXPECT_EQ(kernel_.GetNasText(0, 6), "new");
    EXPECT_EQ(kernel_.GetNasText(0, 3), "nas-a") << "only the state text changes";
    ASSERT_EQ(heard_.results.size(), 1u);
    EXPECT_EQ(heard_.results[0], (Result{3, u"KEY-A", u"admin", u"x"}));
}

// Only codes 2 and 3 yield a step. Flag 0x4000 gives 1, 0x20 gives 2, 0x100 gives 3 and 0x8 gives
// 4. When several are set, 0x20 wins over 0x4000, 0x4000 over 0x100, and 0x100 over 0x8. Other
// cases, such as 0x2000 or code 4, still call back, with step 0.
TEST_F(KernelTest, ProgressStepsFollowTheRequestFlags) {
    struct Case {
        int code;
        uint32_t flags;
        int step;
    } cases[] = {{2, 0x20 | 0x4000, 2}, {3, 0x4000 | 0x100, 1}, {2, 0x100 | 0x8, 3}, {3, 0x8, 4},
                 {2, 0x2000, 0},        {0, 0x20, 0},           {1, 0x4000, 0},      {4, 0x8, 0}};
    for (const Case& c : cases) {
        ClientNasRecord r = Record("KEY-A", "nas-a", 0, {});
        r.nas.requestFlags = c.flags;
        // Cleared for each case, so the size check counts the callbacks of this case alone.
        heard_.progress.clear();
        kernel_.OnProgress(c.code, r);
        ASSERT_EQ(heard_.progress.size(), 1u);
        EXPECT_EQ(heard_.progress[0], std::make_pair(c.code, c.step))
            << c.code << " " << std::hex << c.flags;
    }
}

// Installing a callback replaces the fixture's one instead of adding to it, so heard_ stays empty.
// An empty function removes the callback, and the next event must then pass without a call.
TEST_F(KernelTest, TheLastCallbackInstalledGetsTheEvents) {
    std::vector<int> second;
    kernel_.SetNasCallback([&](int event, const std::u16string&) { second.push_back(event); });
    kernel_.OnSearchDone();
    EXPECT_TRUE(heard_.nas.empty());
    EXPECT_EQ(second, (std::vector<int>{5}));
    kernel_.SetNasCallback({});
    kernel_.OnSearchDone();  // no routine: nothing to call
    EXPECT_EQ(second.size(), 1u);
}

}  // namespace
}  // namespace tandrel
