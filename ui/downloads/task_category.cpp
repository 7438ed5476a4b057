/*
 * Sorts tasks by two separate tests of the status text, completed and active. Each test splits the
 * tasks in two, so Downloading plus Completed equals All, and so does Active plus Inactive.
 * Filtering and counting share the tests, which keeps a category's count equal to its rows.
 */
#include "ui/downloads/task_category.h"

namespace tandrel {
namespace {

bool IsCompleted(std::u16string_view status) {
    return status == u"Finished" || status == u"Seeding";
}

bool IsActive(std::u16string_view status) {
    return status == u"Downloading" || status == u"Seeding";
}

}  // namespace

bool BelongsTo(TaskCategory category, std::u16string_view status) {
    switch (category) {
        case TaskCategory::All:
            return true;
        case TaskCategory::Downloading:
            return !IsCompleted(status);
        case TaskCategory::Completed:
            return IsCompleted(status);
        case TaskCategory::Active:
            return IsActive(status);
        case TaskCategory::Inactive:
            return !IsActive(status);
    }
    // Reached only by a value outside the enum.
    return false;
}

// Raises three counters per task: "Seeding" counts in All, Completed and Active.
void CategoryCounts::Add(std::u16string_view status) {
    const bool completed = IsCompleted(status);
    const bool active = IsActive(status);
    ++counts[static_cast<size_t>(TaskCategory::All)];
    ++counts[static_cast<size_t>(completed ? TaskCategory::Completed : TaskCategory::Downloading)];
    ++counts[static_cast<size_t>(active ? TaskCategory::Active : TaskCategory::Inactive)];
}

// Needs the status given to Add; another one would leave the pairs wrong.
void CategoryCounts::Remove(std::u16string_view status) {
    --counts[static_cast<size_t>(TaskCategory::All)];
    --counts[static_cast<size_t>(IsCompleted(status) ? TaskCategory::Completed
                                                     : TaskCategory::Downloading)];
    --counts[static_cast<size_t>(IsActive(status) ? TaskCategory::Active : TaskCategory::Inactive)];
}

int CategoryTextId(TaskCategory category) {
    // Relies on the enum's order: Completed, 2, gives 104.
    return 102 + static_cast<int>(category);
}

}  // namespace tandrel
