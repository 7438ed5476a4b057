// A request thread merges replies while the UI thread reads: every read must see one whole
// reply, never a list half-way between two.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RunAct;

// `count` tasks all named after the reply's generation.
std::string TaskReply(int generation, int count) {
    std::string reply = R"({"success":true,"files":[)";
    for (int i = 0; i < count; ++i) {
        reply += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":"g)" +
                 std::to_string(generation) + R"("})";
    }
    return reply + "]}";
}

TEST(RecordsThreadsTest, ReadersSeeWholeTaskLists) {
    auto session = test::ConnectedSession();
    constexpr int kReplies = 200;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int g = 0; g < kReplies; ++g) {
            // Alternating lengths exercise both the in-place update and the rebuild.
            RunAct(*session, RequestKind::TorrentList, ActRun{TaskReply(g, g % 2 ? 5 : 7)});
        }
        done.store(true);
    });
    int reads = 0;
    int torn = 0;
    while (!done.load() || reads == 0) {
        session->records().tasks().Read([&](const TaskState& s) {
            const std::vector<TaskRecord>& tasks = s.list.tasks;
            if (tasks.empty()) return;
            const bool lengthFits = tasks.size() == 5 || tasks.size() == 7;
            bool sameGeneration = true;
            for (const TaskRecord& t : tasks)
                sameGeneration &= t.name == tasks.front().name;
            if (!lengthFits || !sameGeneration) ++torn;
        });
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(session->records().tasks().Copy().list.tasks.size(), 5u);
}

TEST(RecordsThreadsTest, StageCounterSteppedFromTwoThreadsLosesNoStep) {
    StageCounter stage;
    constexpr int kSteps = 4000;  // a multiple of the cycle's four stages
    std::thread other([&] {
        for (int i = 0; i < kSteps; ++i)
            stage.Advance();
    });
    for (int i = 0; i < kSteps; ++i)
        stage.Advance();
    other.join();
    EXPECT_EQ(stage.value(), RefreshStage::Idle);
}

TEST(StageCounterTest, CyclesAndResets) {
    StageCounter stage;
    EXPECT_EQ(stage.Advance(), RefreshStage::Requested);
    EXPECT_EQ(stage.Advance(), RefreshStage::Received);
    EXPECT_EQ(stage.Advance(), RefreshStage::Applying);
    EXPECT_EQ(stage.Advance(), RefreshStage::Idle);
    stage.Advance();
    stage.Reset();
    EXPECT_TRUE(stage.Is(RefreshStage::Idle));
}

// Only a stored reply can be dropped; a request in flight or a reply being applied stays.
TEST(StageCounterTest, DropReplyLeavesOnlyAReceivedStage) {
    struct Case {
        int advances;  // steps from Idle before the drop
        bool dropped;
        RefreshStage after;
    };
    const Case cases[] = {
        {0, false, RefreshStage::Idle},
        {1, false, RefreshStage::Requested},
        {2, true, RefreshStage::Idle},
        {3, false, RefreshStage::Applying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advances);
        StageCounter stage;
        for (int i = 0; i < c.advances; ++i)
            stage.Advance();
        EXPECT_EQ(stage.DropReply(), c.dropped);
        EXPECT_EQ(stage.value(), c.after);
        // A dropped reply leaves the cycle where a new request can start.
        if (c.dropped) {
            EXPECT_EQ(stage.Advance(), RefreshStage::Requested);
        }
    }
}

}  // namespace
}  // namespace tandrel
