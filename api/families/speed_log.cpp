/*
 * Turns the speed texts of the task list into numbers and feeds them to two histories, one for the
 * sum over the tasks and one for the selected task. Each Record adds a sample to the first; the
 * second gets one only while the selected task is in the list. Given a TaskState, Record reads the
 * texts again only when the list's generation or the selection has changed, and otherwise repeats
 * the last sums.
 */
#include "api/families/speed_log.h"

#include "api/families/task_records.h"
#include "core/values/value_format.h"

namespace tandrel {

// A size text with "/s": read as the size texts are (digits beyond a byte dropped).
std::optional<double> SpeedTextBytes(std::u16string_view text) {
    constexpr std::u16string_view kPerSecond = u"/s";
    // The length test comes first: for a shorter text the subtraction would wrap round and substr
    // would throw.
    if (text.size() < kPerSecond.size() ||
        text.substr(text.size() - kPerSecond.size()) != kPerSecond)
        return std::nullopt;
    const std::optional<std::uint64_t> bytes =
        SizeTextBytes(text.substr(0, text.size() - kPerSecond.size()));
    if (!bytes) return std::nullopt;
    return static_cast<double>(*bytes);
}

std::u16string FormatSpeed(double bytesPerSecond) {
    const double clamped = bytesPerSecond < 0 ? 0 : bytesPerSecond;
    // Adding 0.5 before the cast rounds to the nearest byte: 1499.6 becomes 1500.
    return FormatBytes(static_cast<std::uint64_t>(clamped + 0.5)) + u"/s";
}

SpeedTotals SumTaskSpeeds(const std::vector<TaskRecord>& tasks, std::u16string_view selectedKey) {
    SpeedTotals totals;
    for (const TaskRecord& task : tasks) {
        // A text that can't be read as a speed counts as 0, and the task still takes part in the
        // search for the selected one.
        const double down = SpeedTextBytes(task.download).value_or(0);
        const double up = SpeedTextBytes(task.upload).value_or(0);
        totals.download += down;
        totals.upload += up;
        // If a key is listed twice, the first task is the selected one, though both count in the
        // totals.
        if (!selectedKey.empty() && !totals.selectedListed && task.taskKey == selectedKey) {
            totals.selectedListed = true;
            totals.selectedDownload = down;
            totals.selectedUpload = up;
        }
    }
    return totals;
}

SpeedLog::SpeedLog(std::size_t capacity, std::int64_t pollMs)
    : nas_(capacity, pollMs), task_(capacity, pollMs) {}

void SpeedLog::SelectTask(std::u16string_view taskKey) {
    // Selecting the same task again must keep its history, which Clear would empty.
    if (taskKey == selected_) return;
    selected_.assign(taskKey);
    task_.Clear();
    // The cached sums hold the old task's speeds.
    summed_ = false;
}

void SpeedLog::Record(std::int64_t nowMs, const TaskState& state) {
    if (!summed_ || state.listGeneration != lastGeneration_) {
        last_ = SumTaskSpeeds(state.list.tasks, selected_);
        lastGeneration_ = state.listGeneration;
        summed_ = true;
    }
    Record(nowMs, last_);
}

void SpeedLog::Record(std::int64_t nowMs, const SpeedTotals& totals) {
    last_ = totals;
    nas_.Add(nowMs, totals.download, totals.upload);
    if (!selected_.empty() && totals.selectedListed) {
        task_.Add(nowMs, totals.selectedDownload, totals.selectedUpload);
    }
}

}  // namespace tandrel
