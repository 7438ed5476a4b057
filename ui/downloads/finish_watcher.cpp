#include "ui/downloads/finish_watcher.h"

#include "api/families/task_records.h"
#include "core/text/shown_text.h"

namespace tandrel {

std::vector<FinishedTask> FinishWatcher::Observe(const std::vector<TaskRecord>& tasks) {
    std::vector<FinishedTask> turned;
    ++pass_;
    repeatedKeys_ = false;
    for (const TaskRecord& task : tasks)
        See(task, true, turned);
    seeded_ = true;
    listed_ = tasks.size();
    return turned;
}

std::vector<FinishedTask> FinishWatcher::ObserveChanged(const std::vector<TaskRecord>& tasks,
                                                        const std::vector<std::uint32_t>& changed,
                                                        bool keysKept) {
    if (!seeded_ || repeatedKeys_ || !keysKept || tasks.size() < listed_) return Observe(tasks);
    std::vector<FinishedTask> turned;
    for (const std::uint32_t place : changed) {
        // A kept place holds the key this pass already saw there; an appended one may repeat one.
        if (place < tasks.size()) See(tasks[place], place >= listed_, turned);
    }
    listed_ = tasks.size();
    return turned;
}

void FinishWatcher::See(const TaskRecord& task, bool newPlace, std::vector<FinishedTask>& turned) {
    const bool finished = task.status == u"Finished" || task.status == u"Seeding";
    auto known = finished_.find(task.taskKey);
    if (known == finished_.end()) {
        // A task first seen finished (in the first list, or added finished) never turned.
        finished_.emplace(task.taskKey, Seen{finished, pass_});
        return;
    }
    if (newPlace && known->second.pass == pass_) repeatedKeys_ = true;
    known->second.pass = pass_;
    if (seeded_ && finished && !known->second.finished && reported_.insert(task.taskKey).second) {
        // Cut like the list's cell: the notice is a small window of one or two lines.
        turned.push_back({QString::fromStdU16String(task.taskKey),
                          QString::fromStdU16String(ShownText(task.name)),
                          QString::fromStdU16String(task.status)});
    }
    known->second.finished = finished;
}

}  // namespace tandrel
