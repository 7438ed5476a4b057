#pragma once
// The five task categories of the category pane and how tasks are counted into them.

#include <array>
#include <string_view>

namespace tandrel {

enum class TaskCategory : int { All = 0, Downloading = 1, Completed = 2, Active = 3, Inactive = 4 };

inline constexpr int kCategoryCount = 5;

// Whether a task with this status text belongs to the category. Status texts are compared
// exactly: any status other than "Finished", "Seeding" and "Downloading" (a paused or queued task)
// counts as Downloading and Inactive.
bool BelongsTo(TaskCategory category, std::u16string_view status);

// The number of tasks in each category, indexed by category value.
struct CategoryCounts {
    std::array<int, kCategoryCount> counts{};

    void Add(std::u16string_view status);
    // Takes back an Add of the same status.
    void Remove(std::u16string_view status);
    int operator[](TaskCategory category) const { return counts[static_cast<size_t>(category)]; }
    bool operator==(const CategoryCounts&) const = default;
};

// The category's name in the string table.
int CategoryTextId(TaskCategory category);

}  // namespace tandrel
