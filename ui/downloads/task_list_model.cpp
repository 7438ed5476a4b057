#include "ui/downloads/task_list_model.h"

#include <QStringView>
#include <algorithm>

#include "api/families/task_records.h"
#include "core/strings/string_table.h"
#include "core/text/shown_text.h"

namespace tandrel {
namespace {

bool Same(const QString& shown, std::u16string_view text) {
    return QStringView(shown) == QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u16string_view ToView(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

const std::u16string& CellText(const TaskRecord& task, int column) {
    switch (column) {
        case kColumnName:
            return task.name;
        case kColumnSize:
            return task.size;
        case kColumnPercent:
            return task.percent;
        case kColumnDownload:
            return task.download;
        case kColumnUpload:
            return task.upload;
        case kColumnEta:
            return task.etaText;
        case kColumnStatus:
            return task.status;
        default:
            return task.type;
    }
}

// Writes `text` into the cell, reusing the cell's own buffer when it is not shared and large
// enough: a list whose speeds all move then rewrites its cells without a heap call each.
void WriteCell(QString& cell, std::u16string_view text) {
    const auto size = static_cast<qsizetype>(text.size());
    if (size == 0 || !cell.isDetached() || cell.capacity() < size) {
        cell = ToQString(text);
        return;
    }
    cell.resize(size);
    std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(cell.data()));
}

// Changed cells are announced as rectangles: consecutive rows whose changed columns are the same
// run share one dataChanged, so a list whose speeds all moved costs the view one update, not one
// per row, and no unchanged cell is ever named. They are announced once every cell is written,
// so a slot reached from an announcement sees the whole list.
class ChangeRuns {
  public:
    void Add(int row, int left, int right) {
        if (!runs_.empty()) {
            Run& last = runs_.back();
            if (last.bottom == row - 1 && last.left == left && last.right == right) {
                last.bottom = row;
                return;
            }
        }
        runs_.push_back({row, row, left, right});
    }

    void Announce(TaskListModel& model) const {
        for (const Run& run : runs_) {
            emit model.dataChanged(model.index(run.top, run.left),
                                   model.index(run.bottom, run.right),
                                   {Qt::DisplayRole, Qt::ToolTipRole});
        }
    }

  private:
    struct Run {
        int top;
        int bottom;
        int left;
        int right;
    };
    std::vector<Run> runs_;
};

bool SharesItsValues(int column) {
    return column == kColumnStatus || column == kColumnType;
}

// A column whose values vary more than this is not a column of few values after all.
constexpr size_t kMaxSharedValues = 32;

// The bits of a planned row change that stand for the row's id and its whole name.
constexpr std::uint16_t kIdChange = 1u << kTaskColumnCount;
constexpr std::uint16_t kWholeNameChange = 1u << (kTaskColumnCount + 1);

// Whether the row keeps what it should of the task's name: its whole name when the cell shows
// it cut, nothing otherwise.
bool KeepsWholeName(const TaskRow& row, const std::u16string& name) {
    return IsCutForShowing(name) ? Same(row.wholeName, name) : row.wholeName.isEmpty();
}

// Header text ids; the percent column's header is the literal "%".
constexpr int kHeaderIds[kTaskColumnCount] = {114, 115, 0, 116, 117, 118, 175, 126};

}  // namespace

TaskListModel::TaskListModel(QObject* parent) : QAbstractTableModel(parent) {}

QString TaskListModel::CellString(int column, std::u16string_view text) {
    if (!SharesItsValues(column)) return ToQString(text);
    std::vector<QString>& shared = sharedCells_[column];
    for (const QString& value : shared) {
        if (Same(value, text)) return value;
    }
    QString value = ToQString(text);
    if (shared.size() < kMaxSharedValues) shared.push_back(value);
    return value;
}

void TaskListModel::SetCell(QString& cell, int column, std::u16string_view text) {
    if (SharesItsValues(column)) {
        cell = CellString(column, text);
    } else {
        WriteCell(cell, text);
    }
}

TaskRow TaskListModel::MakeRow(const TaskRecord& task) {
    TaskRow row;
    row.id = QString::fromStdU16String(task.taskKey);
    for (int column = 0; column < kTaskColumnCount; ++column) {
        if (column == kColumnName && IsCutForShowing(task.name)) {
            row.cells[column] = ToQString(ShownText(task.name));
            row.wholeName = ToQString(task.name);
            continue;
        }
        row.cells[column] = CellString(column, CellText(task, column));
    }
    return row;
}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kTaskColumnCount;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != kNasTextRole) return {};
    const TaskRow& row = rows_[static_cast<size_t>(index.row())];
    const QString& cell = row.cells[index.column()];
    // A long name is cut for display; the whole one is its tool tip and the NAS's text.
    if (index.column() == kColumnName && role != Qt::DisplayRole && !row.wholeName.isEmpty())
        return row.wholeName;
    if (role == kNasTextRole) return cell;
    // The cell keeps the NAS's word; the user reads it in their language.
    if (index.column() == kColumnStatus) return statusTexts_.Shown(cell);
    return cell;
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kTaskColumnCount)
        return {};
    if (section == kColumnPercent) return QStringLiteral("%");
    return QString::fromStdU16String(LoadText(kHeaderIds[section]));
}

TaskListModel::MergeResult TaskListModel::Merge(const std::vector<TaskRecord>& tasks,
                                                TaskCategory category, CategoryCounts& counts,
                                                const std::function<void()>& beforeShift) {
    MergePlan plan;
    PlanMerge(tasks, category, counts, plan);
    return ApplyMerge(plan, beforeShift);
}

void TaskListModel::PlanMerge(const std::vector<TaskRecord>& tasks, TaskCategory category,
                              CategoryCounts& counts, MergePlan& plan) {
    StartPlan(plan);
    size_t position = 0;
    for (const TaskRecord& task : tasks) {
        counts.Add(task.status);
        if (!BelongsTo(category, task.status)) continue;
        PlanRow(task, position++, plan);
    }
    plan.rowsAfter = position;
    if (position < plan.rowsBefore) plan.shifts = true;
}

bool TaskListModel::PlanChangedMerge(const std::vector<TaskRecord>& tasks,
                                     const std::vector<std::uint32_t>& changed,
                                     CategoryCounts& counts, MergePlan& plan) {
    if (tasks.size() < rows_.size()) return false;
    StartPlan(plan);
    for (const std::uint32_t place : changed) {
        if (place >= tasks.size()) return false;
        const TaskRecord& task = tasks[place];
        if (place < rows_.size()) {
            counts.Remove(ToView(rows_[place].cells[kColumnStatus]));
        } else if (place != rows_.size() + plan.appended.size()) {
            return false;  // appended places come in order
        }
        counts.Add(task.status);
        PlanRow(task, place, plan);
    }
    if (rows_.size() + plan.appended.size() != tasks.size()) return false;
    plan.rowsAfter = tasks.size();
    return true;
}

void TaskListModel::StartPlan(MergePlan& plan) const {
    plan.changes.clear();
    plan.texts.clear();
    plan.sizes.clear();
    plan.appended.clear();
    plan.shifts = false;
    plan.rowsBefore = rows_.size();
    plan.rowsAfter = rows_.size();
}

void TaskListModel::PlanRow(const TaskRecord& task, size_t position, MergePlan& plan) {
    auto note = [&plan](std::u16string_view text) {
        plan.texts.append(text);
        plan.sizes.push_back(static_cast<std::uint32_t>(text.size()));
    };
    if (position >= rows_.size()) {
        plan.appended.push_back(MakeRow(task));
        return;
    }
    const TaskRow& row = rows_[position];
    // Rows are matched by position: a row that now holds another task moves the selection.
    const bool otherTask = !Same(row.id, task.taskKey);
    const bool sameName =
        ShowsText(ToView(row.cells[kColumnName]), task.name) && KeepsWholeName(row, task.name);
    if (otherTask || !sameName) plan.shifts = true;
    std::uint16_t columns = 0;
    if (otherTask) {
        columns |= kIdChange;
        note(task.taskKey);
    }
    if (!KeepsWholeName(row, task.name)) {
        columns |= kWholeNameChange;
        note(IsCutForShowing(task.name) ? std::u16string_view(task.name) : std::u16string_view());
    }
    for (int column = 0; column < kTaskColumnCount; ++column) {
        const std::u16string& text = CellText(task, column);
        if (column == kColumnName && IsCutForShowing(text)) {
            if (ShowsText(ToView(row.cells[column]), text)) continue;
            columns |= static_cast<std::uint16_t>(1u << column);
            note(ShownText(text));
            continue;
        }
        if (Same(row.cells[column], text)) continue;
        columns |= static_cast<std::uint16_t>(1u << column);
        note(text);
    }
    if (columns != 0) plan.changes.push_back({static_cast<int>(position), columns});
}

TaskListModel::MergeResult TaskListModel::ApplyMerge(MergePlan& plan,
                                                     const std::function<void()>& beforeShift) {
    MergeResult result;
    const size_t existing = rows_.size();
    if (plan.rowsBefore != existing) return result;  // made for other rows
    result.applied = true;
    if (plan.shifts) {
        result.shifted = true;
        if (beforeShift) beforeShift();
    }
    size_t offset = 0;
    size_t next = 0;
    auto take = [&]() -> std::u16string_view {
        const std::u16string_view text(plan.texts.data() + offset, plan.sizes[next]);
        offset += plan.sizes[next++];
        return text;
    };
    ChangeRuns changes;
    for (const MergePlan::RowChange& change : plan.changes) {
        TaskRow& row = rows_[static_cast<size_t>(change.row)];
        if (change.columns & kIdChange) {
            row.id = ToQString(take());
            indexValid_ = false;
        }
        if (change.columns & kWholeNameChange) {
            row.wholeName = ToQString(take());
            // Only the name cell's tool tip changed: announced as the cell.
            if (!(change.columns & (1u << kColumnName))) changes.Add(change.row, 0, 0);
        }
        int runStart = -1;
        for (int column = 0; column < kTaskColumnCount; ++column) {
            if (change.columns & (1u << column)) {
                SetCell(row.cells[column], column, take());
                ++result.cellWrites;
                if (runStart < 0) runStart = column;
            } else if (runStart >= 0) {
                changes.Add(change.row, runStart, column - 1);
                runStart = -1;
            }
        }
        if (runStart >= 0) changes.Add(change.row, runStart, kTaskColumnCount - 1);
    }
    // Announced before rows come or go, while the rows named are still those.
    changes.Announce(*this);
    if (!plan.appended.empty()) {
        const int first = static_cast<int>(existing);
        const int count = static_cast<int>(plan.appended.size());
        beginInsertRows({}, first, first + count - 1);
        rows_.insert(rows_.end(), std::make_move_iterator(plan.appended.begin()),
                     std::make_move_iterator(plan.appended.end()));
        indexValid_ = false;
        endInsertRows();
        result.inserted = count;
        result.cellWrites += count * kTaskColumnCount;
    } else if (plan.rowsAfter < existing) {
        beginRemoveRows({}, static_cast<int>(plan.rowsAfter), static_cast<int>(existing) - 1);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(plan.rowsAfter), rows_.end());
        indexValid_ = false;
        endRemoveRows();
        result.removed = static_cast<int>(existing - plan.rowsAfter);
    }
    // A whole list of rows is appended rarely (the first list, another category); its buffer
    // is not kept.
    std::vector<TaskRow>().swap(plan.appended);
    plan.changes.clear();
    plan.sizes.clear();
    plan.texts.clear();
    cellWrites_ += static_cast<std::uint64_t>(result.cellWrites);
    return result;
}

void TaskListModel::Clear() {
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    for (std::vector<QString>& shared : sharedCells_)
        shared.clear();
    index_.clear();
    indexValid_ = true;
    endResetModel();
}

const TaskRow* TaskListModel::RowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<size_t>(row)];
}

QString TaskListModel::RowId(int row) const {
    const TaskRow* taskRow = RowAt(row);
    return taskRow ? taskRow->id : QString();
}

int TaskListModel::FindRowById(const QString& id) const {
    if (!indexValid_) {
        index_.clear();
        index_.reserve(static_cast<qsizetype>(rows_.size()));
        // The first row wins when two rows hold the same id.
        for (int row = static_cast<int>(rows_.size()) - 1; row >= 0; --row)
            index_.insert(rows_[static_cast<size_t>(row)].id, row);
        indexValid_ = true;
    }
    return index_.value(id, -1);
}

}  // namespace tandrel
