#pragma once
// Which tasks turned from unfinished to "Finished" or "Seeding" since the last list: each task
// is reported once, and tasks that were already finished in the first list never are.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tandrel {

struct TaskRecord;

struct FinishedTask {
    QString id;
    QString name;
    QString status;  // "Finished" or "Seeding"
};

class FinishWatcher {
  public:
    // Looks at a fetched list; returns the tasks that finished since the previous one.
    std::vector<FinishedTask> Observe(const std::vector<TaskRecord>& tasks);
    // The same for a list that differs from the last one observed only at the places `changed`
    // (ascending, appended places included), where no task of the last list changed its key
    // (`keysKept`). Observes the whole list when it cannot tell otherwise.
    std::vector<FinishedTask> ObserveChanged(const std::vector<TaskRecord>& tasks,
                                             const std::vector<std::uint32_t>& changed,
                                             bool keysKept);

  private:
    struct Seen {
        bool finished = false;   // in the last list showing it
        std::uint64_t pass = 0;  // the whole-list pass that last saw it
    };
    // `newPlace`: the place did not hold this key in the pass, so a key seen in it repeats.
    void See(const TaskRecord& task, bool newPlace, std::vector<FinishedTask>& turned);

    bool seeded_ = false;
    // Two places of one key: only a whole pass keeps their order.
    bool repeatedKeys_ = false;
    std::uint64_t pass_ = 0;
    std::size_t listed_ = 0;  // places of the last list observed
    // Keyed by the record's own text, so a steady list is looked up without copies.
    std::unordered_map<std::u16string, Seen> finished_;
    std::unordered_set<std::u16string> reported_;
};

}  // namespace tandrel
