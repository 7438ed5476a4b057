// The speed log: speed texts, the sums of a list, the selected task's own history.
#include "api/families/speed_log.h"

#include <gtest/gtest.h>

#include "api/families/task_records.h"

namespace tandrel {
namespace {

// Sets just the key and the two speed texts, which is what the sums and the log are tested on;
// other fields keep their defaults.
TaskRecord Task(std::u16string key, std::u16string down, std::u16string up) {
    TaskRecord t;
    t.taskKey = std::move(key);
    t.download = std::move(down);
    t.upload = std::move(up);
    return t;
}

// A text that is no speed gives nullopt and not 0, so "--" stays distinct from "0 KB/s". The form
// is strict: one space, a known unit, "/s" and nothing after it. "1.2345 KB/s" is 1234.5 bytes and
// comes out as the whole number 1234.
TEST(SpeedLog, ReadsAndWritesSpeedTexts) {
    struct Case {
        std::u16string_view text;
        std::optional<double> bytes;
    } cases[] = {
        {u"0 KB/s", 0},
        {u"20 KB/s", 20000},
        {u"1.5 MB/s", 1500000},
        {u"999.99 KB/s", 999990},
        {u"2 GB/s", 2e9},
        {u"--", std::nullopt},
        {u"", std::nullopt},
        {u"5 KB", std::nullopt},
        {u"x KB/s", std::nullopt},
        {u"/s", std::nullopt},
        {u"12.345 MB/s", 12345000},
        {u"1.2345 KB/s", 1234},
        {u"0.5 KB/s", 500},
        {u"1.5 MB/s ", std::nullopt},
        {u"1..5 KB/s", std::nullopt},
        {u"1.5 TB/s", std::nullopt},
        {u"1.5 KBs", std::nullopt},
        {u"1.5  KB/s", std::nullopt},
        {u".5 KB/s", 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpeedTextBytes(c.text), c.bytes) << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_EQ(FormatSpeed(0), u"0 KB/s");
    EXPECT_EQ(FormatSpeed(1500000), u"1.5 MB/s");
    EXPECT_EQ(FormatSpeed(20000), u"20 KB/s");
    // A negative speed is written as zero.
    EXPECT_EQ(FormatSpeed(-4), u"0 KB/s");
}

// Texts without a speed add nothing to the sums, so the downloads come to 1,750,500 and the
// uploads to 1,020,000, whichever task is selected. HF3 and 9 both have zero speeds;
// selectedListed tells the idle task from the one not in the list.
TEST(SpeedLog, TheSumMatchesTheList) {
    const std::vector<TaskRecord> tasks = {
        Task(u"1", u"1.5 MB/s", u"20 KB/s"),
        Task(u"2", u"250 KB/s", u"0 KB/s"),
        Task(u"HF3", u"--", u"--"),  // an HTTP task that is not moving
        Task(u"4", u"0.5 KB/s", u"1 MB/s"),
    };
    struct Case {
        std::u16string_view selected;
        bool listed;
        double down, up;
    } cases[] = {
        {u"", false, 0, 0}, {u"2", true, 250000, 0}, {u"HF3", true, 0, 0}, {u"9", false, 0, 0}};
    for (const Case& c : cases) {
        const SpeedTotals t = SumTaskSpeeds(tasks, c.selected);
        EXPECT_DOUBLE_EQ(t.download, 1500000 + 250000 + 500);
        EXPECT_DOUBLE_EQ(t.upload, 20000 + 1000000);
        EXPECT_EQ(t.selectedListed, c.listed);
        EXPECT_DOUBLE_EQ(t.selectedDownload, c.down);
        EXPECT_DOUBLE_EQ(t.selectedUpload, c.up);
    }
}

TEST(SpeedLog, RecordsEachPollAndTheSelectedTaskOnlyWhileSelected) {
    SpeedLog log(100, 3000);
    TaskState state;
    state.list.tasks = {Task(u"1", u"10 KB/s", u"1 KB/s"), Task(u"2", u"30 KB/s", u"2 KB/s")};
    state.listGeneration = 1;
    // Recorded before any selection, so this sample goes into the totals but not into the history
    // of task 2.
    log.Record(0, state);
    log.SelectTask(u"2");
    log.Record(3000, state);
    // A repeated list (same generation) is a sample too: time went on.
    log.Record(6000, state);
    state.list.tasks[1].download = u"50 KB/s";
    state.listGeneration = 2;
    log.Record(9000, state);
    ASSERT_EQ(log.nas().size(), 4u);
    // The downloads of both tasks, 10 and 30 KB/s, add up to 40000 bytes; once task 2 rises to 50
    // KB/s the sum is 60000.
    EXPECT_EQ(log.nas().at(0).download, 40000.f);
    EXPECT_EQ(log.nas().at(2).download, 40000.f);
    EXPECT_EQ(log.nas().at(3).download, 60000.f);
    EXPECT_EQ(log.nas().at(3).upload, 3000.f);
    // The samples at 3000, 6000 and 9000 count, the repeated list among them.
    ASSERT_EQ(log.task().size(), 3u);  // from its selection on
    EXPECT_EQ(log.task().at(0).download, 30000.f);
    EXPECT_EQ(log.task().at(2).download, 50000.f);

    // Another task starts anew; none keeps nothing; a task that left the list adds nothing.
    log.SelectTask(u"1");
    EXPECT_EQ(log.task().size(), 0u);
    log.Record(12000, state);
    ASSERT_EQ(log.task().size(), 1u);
    EXPECT_EQ(log.task().at(0).download, 10000.f);
    log.SelectTask(u"");
    log.Record(15000, state);
    EXPECT_EQ(log.task().size(), 0u);
    log.SelectTask(u"7");
    log.Record(18000, state);
    EXPECT_EQ(log.task().size(), 0u);
    // All seven calls of Record added a total, whether a task was selected, none was, or the
    // selected one was not listed.
    EXPECT_EQ(log.nas().size(), 7u);
}

}  // namespace
}  // namespace tandrel
