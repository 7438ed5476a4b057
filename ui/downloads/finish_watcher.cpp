#include "ui/downloads/finish_watcher.h"

#include "api/families/task_records.h"
#include "core/text/shown_text.h"

namespace tandrel {

std::vector<FinishedTask> FinishWatcher::Observe(const std::vector<TaskRecord>& tasks) {
    std::vector<FinishedTask> turned;
    for (const TaskRecord& task : tasks) {
        const bool finished = task.status == u"Finished" || task.status == u"Seeding";
        auto known = finished_.find(task.taskKey);
        if (known == finished_.end()) {
            // A task first seen finished (in the first list, or added finished) never turned.
            finished_.emplace(task.taskKey, finished);
            continue;
        }
        if (seeded_ && finished && !known->second && reported_.insert(task.taskKey).second) {
            // Cut like the list's cell: the notice is a small window of one or two lines.
            turned.push_back({QString::fromStdU16String(task.taskKey),
                              QString::fromStdU16String(ShownText(task.name)),
                              QString::fromStdU16String(task.status)});
        }
        known->second = finished;
    }
    seeded_ = true;
    return turned;
}

}  // namespace tandrel
