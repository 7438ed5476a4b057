/*
 * Holds a torrent's files as checkable rows for a Qt view and keeps the byte total of the checked
 * rows in step with each change. Fill replaces the rows; a click in the view arrives through
 * setData and goes on to SetChecked, while SetAllChecked handles the whole list in one pass. Sort
 * reorders the rows themselves, so a row number holds only until the next sort, whereas the file
 * index stored in a row moves along with it.
 */
#include "ui/adding/content_file_model.h"

#include <QString>

#include "api/families/task_records.h"
#include "api/upload/file_lookup.h"
#include "core/values/value_compare.h"
#include "core/values/value_format.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

ContentFileModel::ContentFileModel(QObject* parent) : SortedRowsModel(parent) {}

void ContentFileModel::Fill(const std::vector<TaskFileRecord>& files, bool byWanted) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(files.size());
    checkedBytes_ = 0;
    const FileLookup lookup(files);
    for (const TaskFileRecord& file : files) {
        Row row;
        row.name = file.fileName;
        row.size = file.fileSize;
        // A size text that gives no number counts as 0 bytes: the row still shows the text but
        // adds nothing to the total.
        row.bytes = SizeTextBytes(row.size).value_or(0);
        row.fileIndex = lookup.Find(row.name, row.size);
        // Without `byWanted` the file's own flag is ignored and the row starts checked.
        row.checked = !byWanted || file.wanted;
        if (row.checked) checkedBytes_ += row.bytes;
        rows_.push_back(std::move(row));
    }
    // The new rows have empty folded names, so the next sort by name has to fill them again.
    foldedNames_ = false;
    endResetModel();
    emit checkedBytesChanged();
}

int ContentFileModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ContentFileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ContentFileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (index.column() == kNameColumn) {
        switch (role) {
            case Qt::DisplayRole:
            case Qt::ToolTipRole:
                return Q(row.name);
            case Qt::CheckStateRole:
                return row.checked ? Qt::Checked : Qt::Unchecked;
            default:
                return {};
        }
    }
    if (index.column() == kSizeColumn && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        return Q(row.size);
    }
    return {};
}

bool ContentFileModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != kNameColumn ||
        index.row() >= rowCount()) {
        return false;
    }
    // Any state other than Checked, a partial one included, unchecks the row.
    SetChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags ContentFileModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = SortedRowsModel::flags(index);
    if (index.isValid() && index.column() == kNameColumn) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ContentFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case kNameColumn:
            return UiText(common_text::kName);
        case kSizeColumn:
            return UiText(common_text::kSize);
        default:
            return {};
    }
}

void ContentFileModel::SetChecked(int row, bool checked) {
    if (row < 0 || row >= rowCount()) return;
    Row& changed = rows_[static_cast<std::size_t>(row)];
    // Stopping here when nothing changes keeps a row's bytes from being added or taken off twice.
    if (changed.checked == checked) return;
    changed.checked = checked;
    if (checked) {
        checkedBytes_ += changed.bytes;
    } else {
        // The row was checked until now, so its bytes are part of the unsigned total and it cannot
        // wrap below zero.
        checkedBytes_ -= changed.bytes;
    }
    const QModelIndex cell = index(row, kNameColumn);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
    emit checkedBytesChanged();
}

void ContentFileModel::SetAllChecked(bool checked) {
    int first = -1;
    int last = -1;
    // Counted afresh, not adjusted: unchecking leaves 0, and checking adds up all rows, those
    // already checked too.
    checkedBytes_ = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (checked) checkedBytes_ += row.bytes;
        if (row.checked == checked) continue;
        row.checked = checked;
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    // One signal spans the first to the last changed row; if rows 1 and 4 changed, it covers 1 to
    // 4, unchanged rows between them included.
    if (first >= 0) {
        emit dataChanged(index(first, kNameColumn), index(last, kNameColumn), {Qt::CheckStateRole});
    }
    emit checkedBytesChanged();
}

void ContentFileModel::Sort(int column, int direction) {
    if ((column != kNameColumn && column != kSizeColumn) || rows_.size() < 2) return;
    // Folded at the first sort by name, not when the dialog opens: most users never sort.
    if (column == kNameColumn && !foldedNames_) {
        for (Row& row : rows_)
            row.foldedName = QString::fromStdU16String(row.name).toCaseFolded().toStdU16String();
        foldedNames_ = true;
    }
    SortRows(
        rows_,
        [&](const Row& a, const Row& b) {
            // The size comparison is negated so that direction 1 puts the largest first.
            const int sign = column == kNameColumn ? a.foldedName.compare(b.foldedName)
                                                   : -CompareSizeText(a.size, b.size);
            // Reduced to -1, 0 or 1 before it is multiplied by the direction. "a" against "b"
            // gives -1, so "a" goes first for 1 but not for -1. Equal rows give 0, which is not
            // below 0 in either direction, so neither goes before the other.
            return (sign < 0 ? -1 : sign > 0 ? 1 : 0) * direction < 0;
        },
        [] {});
}

std::vector<std::int64_t> ContentFileModel::FileIndexes(bool checked) const {
    std::vector<std::int64_t> indexes;
    for (const Row& row : rows_) {
        // A checked row without a file index is skipped, so the result can be shorter than the
        // number of checked rows.
        if (row.checked == checked && row.fileIndex) indexes.push_back(*row.fileIndex);
    }
    return indexes;
}

}  // namespace tandrel
