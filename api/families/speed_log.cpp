#include "api/families/speed_log.h"

#include <cmath>

#include "api/families/task_records.h"
#include "core/values/value_format.h"

namespace tandrel {

// One pass over "<digits>[.<digits>] <K|M|G>B/s": called for every task of every poll (20,000
// texts at 10,000 tasks), so it neither copies nor searches the text first.
std::optional<double> SpeedTextBytes(std::u16string_view text) {
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    double scale = 1;  // of the fraction's digits
    std::size_t i = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (whole > (~std::uint64_t{0} - 9) / 10) return std::nullopt;
        whole = whole * 10 + static_cast<std::uint64_t>(text[i] - u'0');
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            if (scale < 1e12) {
                fraction = fraction * 10 + static_cast<std::uint64_t>(text[i] - u'0');
                scale *= 10;
            }
            digits = true;
        }
    }
    // " KB/s": a space, the unit's letter, then "B/s" and nothing more.
    if (!digits || text.size() != i + 5 || text[i] != u' ' || text.substr(i + 2) != u"B/s") {
        return std::nullopt;
    }
    double unit = 0;
    switch (text[i + 1]) {
        case u'K':
            unit = 1e3;
            break;
        case u'M':
            unit = 1e6;
            break;
        case u'G':
            unit = 1e9;
            break;
        default:
            return std::nullopt;
    }
    // Below a byte is dropped, as the size texts are read.
    return std::floor((static_cast<double>(whole) + static_cast<double>(fraction) / scale) * unit +
                      1e-6);
}

std::u16string FormatSpeed(double bytesPerSecond) {
    const double clamped = bytesPerSecond < 0 ? 0 : bytesPerSecond;
    return FormatBytes(static_cast<std::uint64_t>(clamped + 0.5)) + u"/s";
}

SpeedTotals SumTaskSpeeds(const std::vector<TaskRecord>& tasks, std::u16string_view selectedKey) {
    SpeedTotals totals;
    for (const TaskRecord& task : tasks) {
        const double down = SpeedTextBytes(task.download).value_or(0);
        const double up = SpeedTextBytes(task.upload).value_or(0);
        totals.download += down;
        totals.upload += up;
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
