#include "ui/downloads/task_list_model.h"

#include <QStringView>
#include <algorithm>

#include "api/families/task_records.h"
#include "core/strings/string_table.h"

namespace tandrel {
namespace {

bool Same(const QString& shown, const std::u16string& text) {
    return QStringView(shown) == QStringView(text.data(), static_cast<qsizetype>(text.size()));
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
void WriteCell(QString& cell, const std::u16string& text) {
    const auto size = static_cast<qsizetype>(text.size());
    if (size == 0 || !cell.isDetached() || cell.capacity() < size) {
        cell = QString::fromStdU16String(text);
        return;
    }
    cell.resize(size);
    std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(cell.data()));
}

// Changed cells are announced as rectangles: consecutive rows whose changed columns are the same
// run share one dataChanged, so a list whose speeds all moved costs the view one update, not one
// per row, and no unchanged cell is ever named.
class ChangeRuns {
  public:
    explicit ChangeRuns(TaskListModel& model) : model_(model) {}
    ~ChangeRuns() { Flush(); }

    void Add(int row, int left, int right) {
        if (top_ >= 0 && bottom_ == row - 1 && left_ == left && right_ == right) {
            bottom_ = row;
            return;
        }
        Flush();
        top_ = bottom_ = row;
        left_ = left;
        right_ = right;
    }

    void Flush() {
        if (top_ < 0) return;
        emit model_.dataChanged(model_.index(top_, left_), model_.index(bottom_, right_),
                                {Qt::DisplayRole});
        top_ = -1;
    }

  private:
    TaskListModel& model_;
    int top_ = -1;
    int bottom_ = -1;
    int left_ = 0;
    int right_ = 0;
};

bool SharesItsValues(int column) {
    return column == kColumnStatus || column == kColumnType;
}

// A column whose values vary more than this is not a column of few values after all.
constexpr size_t kMaxSharedValues = 32;

// Header text ids; the percent column's header is the literal "%".
constexpr int kHeaderIds[kTaskColumnCount] = {114, 115, 0, 116, 117, 118, 175, 126};

}  // namespace

TaskListModel::TaskListModel(QObject* parent) : QAbstractTableModel(parent) {}

QString TaskListModel::CellString(int column, const std::u16string& text) {
    if (!SharesItsValues(column)) return QString::fromStdU16String(text);
    std::vector<QString>& shared = sharedCells_[column];
    for (const QString& value : shared) {
        if (Same(value, text)) return value;
    }
    QString value = QString::fromStdU16String(text);
    if (shared.size() < kMaxSharedValues) shared.push_back(value);
    return value;
}

void TaskListModel::SetCell(QString& cell, int column, const std::u16string& text) {
    if (SharesItsValues(column)) {
        cell = CellString(column, text);
    } else {
        WriteCell(cell, text);
    }
}

TaskRow TaskListModel::MakeRow(const TaskRecord& task) {
    TaskRow row;
    row.id = QString::fromStdU16String(task.taskKey);
    for (int column = 0; column < kTaskColumnCount; ++column)
        row.cells[column] = CellString(column, CellText(task, column));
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
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return rows_[static_cast<size_t>(index.row())].cells[index.column()];
    return {};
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
    MergeResult result;
    auto noteShift = [&] {
        if (result.shifted) return;
        result.shifted = true;
        if (beforeShift) beforeShift();
    };
    const size_t existing = rows_.size();
    size_t position = 0;
    std::vector<TaskRow> appended;
    ChangeRuns changes(*this);
    for (const TaskRecord& task : tasks) {
        counts.Add(task.status);
        if (!BelongsTo(category, task.status)) continue;
        if (position >= existing) {
            appended.push_back(MakeRow(task));
            ++position;
            continue;
        }
        TaskRow& row = rows_[position];
        const int rowIndex = static_cast<int>(position);
        ++position;
        // Rows are matched by position: a row that now holds another task moves the selection.
        const bool otherTask = !Same(row.id, task.taskKey);
        if (otherTask || !Same(row.cells[kColumnName], task.name)) noteShift();
        if (otherTask) {
            row.id = QString::fromStdU16String(task.taskKey);
            indexValid_ = false;
        }
        int runStart = -1;
        for (int column = 0; column < kTaskColumnCount; ++column) {
            const std::u16string& text = CellText(task, column);
            if (!Same(row.cells[column], text)) {
                SetCell(row.cells[column], column, text);
                ++result.cellWrites;
                if (runStart < 0) runStart = column;
            } else if (runStart >= 0) {
                changes.Add(rowIndex, runStart, column - 1);
                runStart = -1;
            }
        }
        if (runStart >= 0) changes.Add(rowIndex, runStart, kTaskColumnCount - 1);
    }
    // Announced before rows come or go, while the rows named are still those.
    changes.Flush();
    if (!appended.empty()) {
        const int first = static_cast<int>(existing);
        beginInsertRows({}, first, first + static_cast<int>(appended.size()) - 1);
        for (TaskRow& row : appended)
            rows_.push_back(std::move(row));
        indexValid_ = false;
        endInsertRows();
        result.inserted = static_cast<int>(appended.size());
        result.cellWrites += result.inserted * kTaskColumnCount;
    } else if (position < existing) {
        noteShift();
        beginRemoveRows({}, static_cast<int>(position), static_cast<int>(existing) - 1);
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position), rows_.end());
        indexValid_ = false;
        endRemoveRows();
        result.removed = static_cast<int>(existing - position);
    }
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
