#pragma once
// The speed history of one NAS, kept from the task lists its page polls anyway: the sum of the
// listed tasks' speeds per poll, and the speeds of the one task the page has selected (kept
// only while it stays selected).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/values/speed_history.h"

namespace tandrel {

struct TaskRecord;
struct TaskState;

// Bytes per second. A speed text that is no speed ("--") counts as nothing.
struct SpeedTotals {
    double download = 0;
    double upload = 0;
    bool selectedListed = false;  // the selected task is in the list
    double selectedDownload = 0;
    double selectedUpload = 0;
};

// "1.5 MB/s" -> 1 500 000; nothing for a text that is not a speed.
std::optional<double> SpeedTextBytes(std::u16string_view text);
// 1 500 000 -> "1.5 MB/s", as the NAS writes its speeds (decimal units, two decimals at most).
std::u16string FormatSpeed(double bytesPerSecond);

SpeedTotals SumTaskSpeeds(const std::vector<TaskRecord>& tasks, std::u16string_view selectedKey);

class SpeedLog {
  public:
    explicit SpeedLog(std::size_t capacity = SpeedHistory::kCapacity,
                      std::int64_t pollMs = SpeedHistory::kPollMs);

    // The task whose own lines are kept (its key as the list has it; empty: none). Another
    // task starts its history anew.
    void SelectTask(std::u16string_view taskKey);
    const std::u16string& selectedTask() const { return selected_; }

    // One applied poll, read where the list lies (under its lock). A list that repeats the
    // last one read (same generation) is not summed again: its sums are taken as they were.
    void Record(std::int64_t nowMs, const TaskState& state);
    // The same from sums made elsewhere.
    void Record(std::int64_t nowMs, const SpeedTotals& totals);

    const SpeedHistory& nas() const { return nas_; }
    const SpeedHistory& task() const { return task_; }
    const SpeedTotals& lastTotals() const { return last_; }

  private:
    SpeedHistory nas_;
    SpeedHistory task_;
    std::u16string selected_;
    SpeedTotals last_;
    std::uint64_t lastGeneration_ = 0;
    bool summed_ = false;
};

}  // namespace tandrel
