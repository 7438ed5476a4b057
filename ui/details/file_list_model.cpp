/*
 * Holds the file rows behind a table view, along with a map from file id to row position. The map
 * lets an update find its rows whatever order they are sorted in, so it has to be made again
 * whenever rows are replaced or moved. Callers check Matches before Update, and use Rebuild when
 * the set of files differs. Replacing rows resets the model, while an update announces single
 * cells.
 */
#include "ui/details/file_list_model.h"

#include <algorithm>

#include "api/families/task_records.h"
#include "core/strings/string_table.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextDownloaded = 1353;
constexpr int kTextWanted = 9250;
constexpr int kTextNotWanted = 9251;

}  // namespace

FileListModel::FileListModel(QObject* parent) : SortedRowsModel(parent) {}

void FileListModel::SetImages(const QPixmap& wanted, const QPixmap& unwanted) {
    wantedImage_ = wanted;
    unwantedImage_ = unwanted;
    // Without rows there is no last row to build the range from; the stored images are then picked
    // up when data() is next asked.
    if (!rows_.empty()) {
        emit dataChanged(index(0, kFileWantedColumn), index(rowCount() - 1, kFileWantedColumn),
                         {Qt::DecorationRole});
    }
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFileColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const FileRow& row = Row(index.row());
    // Answered before the column is looked at, so a cell of any column can name its file.
    if (role == kFileIdRole) return QVariant::fromValue<qlonglong>(row.fileId);
    switch (index.column()) {
        case kFileWantedColumn:
            // This column has an image and no display text, so the tooltip and accessible text
            // carry its meaning in words.
            switch (role) {
                case Qt::DecorationRole:
                    return row.wanted ? wantedImage_ : unwantedImage_;
                case Qt::ToolTipRole:
                case Qt::AccessibleTextRole:
                    return UiText(row.wanted ? kTextWanted : kTextNotWanted);
                case kWantedRole:
                    return row.wanted;
                default:
                    return {};
            }
        case kFileNameColumn:
            if (role == Qt::DisplayRole) return row.name;
            // The info tip tells where in the torrent the file sits.
            if (role == Qt::ToolTipRole) return row.path;
            return {};
        case kFileSizeColumn:
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.size;
            return {};
        case kFileDownloadedColumn:
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.downloaded;
            return {};
        case kFilePercentColumn:
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.percent;
            return {};
        default:
            return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case kFileNameColumn:
            return UiText(common_text::kName);
        case kFileSizeColumn:
            return UiText(common_text::kSize);
        case kFileDownloadedColumn:
            return UiText(kTextDownloaded);
        case kFilePercentColumn:
            return QStringLiteral("%");
        default:
            // The wanted column ends here too and gets an empty heading; a null variant is not
            // returned for it.
            return QString();
    }
}

int FileListModel::RowOfFile(std::int64_t fileId) const {
    const auto found = rowOfFile_.find(fileId);
    return found == rowOfFile_.end() ? -1 : found->second;
}

void FileListModel::Clear() {
    // An empty model returns without a reset, so clearing twice does not disturb the views.
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    rowOfFile_.clear();
    endResetModel();
}

void FileListModel::Rebuild(const std::vector<TaskFileRecord>& files) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(files.size());
    for (const TaskFileRecord& file : files)
        rows_.push_back(MakeFileRow(file));
    // Done inside the reset, so that the map already fits the new rows when views start asking
    // again.
    IndexRows();
    endResetModel();
}

bool FileListModel::Matches(const std::vector<TaskFileRecord>& files) const {
    // Two rows with one id leave the index shorter than the rows: such a list is rebuilt.
    if (files.size() != rows_.size() || rowOfFile_.size() != rows_.size()) return false;
    // Only ids are compared, not their order, since Update looks rows up by id.
    return std::all_of(files.begin(), files.end(),
                       [this](const TaskFileRecord& file) { return RowOfFile(file.fileId) >= 0; });
}

// Name, path and size are not touched here; they stay as the last rebuild made them.
bool FileListModel::Update(const std::vector<TaskFileRecord>& files) {
    bool wantedChanged = false;
    for (const TaskFileRecord& file : files) {
        const int r = RowOfFile(file.fileId);
        if (r < 0) continue;
        FileRow& row = rows_[static_cast<std::size_t>(r)];
        // Each value is compared before it is written, so a reply that brings nothing new emits no
        // signals.
        if (row.wanted != file.wanted) {
            row.wanted = file.wanted;
            wantedChanged = true;
            CellChanged(r, kFileWantedColumn,
                        {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleTextRole, kWantedRole});
        }
        const QString downloaded = QString::fromStdU16String(file.downloaded);
        if (row.downloaded != downloaded) {
            row.downloaded = downloaded;
            CellChanged(r, kFileDownloadedColumn, {Qt::DisplayRole, Qt::ToolTipRole});
        }
        const QString percent = QString::fromStdU16String(file.percent);
        if (row.percent != percent) {
            row.percent = percent;
            CellChanged(r, kFilePercentColumn, {Qt::DisplayRole, Qt::ToolTipRole});
        }
    }
    return wantedChanged;
}

void FileListModel::Sort(int column, int direction) {
    // The page passes -1 until a header is clicked, and fewer than two rows have no order to
    // change.
    if (column < 0 || rows_.size() < 2) return;
    SortRows(
        rows_,
        [&](const FileRow& a, const FileRow& b) {
            // A comparison of -1 puts a first with direction 1 and b first with direction -1.
            // Equal rows give 0 either way, so neither counts as before the other, as a strict
            // ordering requires.
            return CompareFileRows(a, b, column) * direction < 0;
        },
        [this] { IndexRows(); });
}

void FileListModel::IndexRows() {
    rowOfFile_.clear();
    rowOfFile_.reserve(rows_.size());
    // For a repeated id emplace keeps the first position: ids 7, 7 and 9 give two entries for
    // three rows, the difference in size that makes Matches return false.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rowOfFile_.emplace(rows_[i].fileId, static_cast<int>(i));
}

void FileListModel::CellChanged(int row, int column, const QList<int>& roles) {
    // Counts cells, not roles or rows: a file whose downloaded size and percent both changed adds
    // 2.
    ++cellWrites_;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, roles);
}

}  // namespace tandrel
