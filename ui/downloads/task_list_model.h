#pragma once
// The rows of the task list. A fetched list is merged into the rows by position: only cells whose
// text changed are rewritten (and announced), rows are appended or removed at the end, so a
// steady list costs no repaint work and keeps its scroll position.
// A merge has two halves: the plan reads the fetched list (under the list's lock) and copies out
// only what changes; applying it writes the rows and announces them (outside the lock).
// A name too long for a row is shown cut with an ellipsis (ShownText): laying out a name of a
// megabyte on every paint froze the window. The row keeps the whole name for the cell's tool
// tip; the session's record keeps it too.

#include <QAbstractTableModel>
#include <QHash>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/downloads/task_category.h"
#include "ui/downloads/task_row.h"
#include "ui/downloads/task_status_text.h"

namespace tandrel {

struct TaskRecord;

class TaskListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    struct MergeResult {
        int cellWrites = 0;  // cells whose text was rewritten (inserted rows count all cells)
        int inserted = 0;
        int removed = 0;
        bool shifted = false;  // some row now shows another task, or rows were removed
        bool applied = false;  // false: the plan was made for other rows and dropped
    };

    // What one fetched list changes in the rows. Kept by the owner between merges: its buffers
    // then need no new storage from poll to poll.
    class MergePlan {
        friend class TaskListModel;
        struct RowChange {
            int row;
            // changed cells; bit kTaskColumnCount: the row's id, the next: its whole name
            std::uint16_t columns;
        };
        std::vector<RowChange> changes;
        std::u16string texts;              // the changed texts, row by row in column order
        std::vector<std::uint32_t> sizes;  // the length of each text in `texts`
        std::vector<TaskRow> appended;
        size_t rowsBefore = 0;
        size_t rowsAfter = 0;
        bool shifts = false;
    };

    // The cell's text as the NAS sent it (the display shows the status words translated): what
    // code that reads the rows through the view's model compares.
    static constexpr int kNasTextRole = Qt::UserRole;

    explicit TaskListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Merges the tasks of `category` into the rows and counts every task into `counts`.
    // `beforeShift` runs once, before the first change that puts another task on an existing row
    // or removes rows (the owner saves the selection by id there).
    MergeResult Merge(const std::vector<TaskRecord>& tasks, TaskCategory category,
                      CategoryCounts& counts, const std::function<void()>& beforeShift = {});
    // The two halves of Merge. The plan only reads the rows and emits nothing; it must be
    // applied before the rows change otherwise (a plan for other rows is dropped).
    void PlanMerge(const std::vector<TaskRecord>& tasks, TaskCategory category,
                   CategoryCounts& counts, MergePlan& plan);
    MergeResult ApplyMerge(MergePlan& plan, const std::function<void()>& beforeShift = {});
    // A plan of the places `changed` only (ascending, appended places included), for rows that
    // show every task of the list those places changed from (category All) and `counts` of that
    // list, which it brings up to date. False, the plan and counts unusable, when the places do
    // not fit the rows: the caller plans the whole list.
    bool PlanChangedMerge(const std::vector<TaskRecord>& tasks,
                          const std::vector<std::uint32_t>& changed, CategoryCounts& counts,
                          MergePlan& plan);

    // Deletes every row.
    void Clear();

    const TaskRow* RowAt(int row) const;
    // The row's task id; empty for a row that does not exist.
    QString RowId(int row) const;
    // The first row holding `id`, or -1. Looked up in an index built on demand.
    int FindRowById(const QString& id) const;

    // The status words as the status column shows them (the cells keep the NAS's word).
    const TaskStatusTexts& statusTexts() const { return statusTexts_; }

    // Every cell written since the model was made (for tests and the benchmark).
    std::uint64_t cellWrites() const { return cellWrites_; }

  private:
    // The text of a cell: a column of few distinct values (status, type) shares one string per
    // value among its rows (10,000 rows would otherwise hold 10,000 copies of "Downloading").
    QString CellString(int column, std::u16string_view text);
    void SetCell(QString& cell, int column, std::u16string_view text);
    TaskRow MakeRow(const TaskRecord& task);
    void StartPlan(MergePlan& plan) const;
    // Plans the task for the row at `position` (appended when there is none yet).
    void PlanRow(const TaskRecord& task, size_t position, MergePlan& plan);

    std::vector<TaskRow> rows_;
    TaskStatusTexts statusTexts_;
    std::vector<QString> sharedCells_[kTaskColumnCount];
    mutable QHash<QString, int> index_;
    mutable bool indexValid_ = false;
    std::uint64_t cellWrites_ = 0;
};

}  // namespace tandrel
