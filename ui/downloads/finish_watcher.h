#pragma once
// Which tasks turned from unfinished to "Finished" or "Seeding" since the last list: each task
// is reported once, and tasks that were already finished in the first list never are.

#include <QString>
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

  private:
    bool seeded_ = false;
    // Keyed by the record's own text, so a steady list is looked up without copies.
    std::unordered_map<std::u16string, bool> finished_;  // finished in the last list showing it
    std::unordered_set<std::u16string> reported_;
};

}  // namespace tandrel
