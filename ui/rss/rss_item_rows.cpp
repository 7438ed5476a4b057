/*
 * Serves one vector of item records to a table view as a flat model. Merge replaces the vector and
 * announces only the differences, Sort reorders it in place, and data reads through ItemAt, which
 * does the range check.
 */
#include "ui/rss/rss_item_rows.h"

#include "ui/rss/rss_list_cells.h"

namespace tandrel {

RssItemRowsModel::RssItemRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void RssItemRowsModel::SetHeaders(const QStringList& headers) {
    headers_ = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A valid parent means a cell, and cells of a flat table have no children.
int RssItemRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RssItemRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRssItemColumnCount;
}

// The pointer leads into rows_, so it must not be kept across a Merge or Sort.
const RssItemRecord* RssItemRowsModel::ItemAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<size_t>(row)];
}

QVariant RssItemRowsModel::data(const QModelIndex& index, int role) const {
    const RssItemRecord* item = index.isValid() ? ItemAt(index.row()) : nullptr;
    if (!item) return {};
    const auto column = static_cast<RssItemColumn>(index.column());
    // Only the Name cell carries the URL; the other columns answer this role with an empty value.
    if (role == kRssIdRole)
        return column == RssItemColumn::Name ? QString::fromStdU16String(item->url) : QVariant();
    const std::u16string* text = nullptr;
    switch (column) {
        case RssItemColumn::Name:
            text = &item->title;
            break;
        case RssItemColumn::Size:
            text = &item->size;
            break;
        case RssItemColumn::Age:
            text = &item->ageText;
            break;
        case RssItemColumn::Download:
            text = &item->link;
            break;
    }
    if (!text) return {};
    if (role == Qt::DisplayRole) return ShownCellText(*text);
    if (role == Qt::ToolTipRole) return CutTextTip(*text);
    return {};
}

QVariant RssItemRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size())
        return {};
    return headers_[section];
}

void RssItemRowsModel::Merge(std::vector<RssItemRecord> items) {
    const size_t kept = std::min(rows_.size(), items.size());
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < kept; ++i) {
        if (rows_[i] == items[i]) continue;
        const int row = static_cast<int>(i);
        // Neighbouring changed rows grow the last run: changes at 2, 3 and 7 give (2, 3) and (7,
        // 7), so two signals instead of three.
        if (!runs.empty() && runs.back().second == row - 1) {
            runs.back().second = row;
        } else {
            runs.emplace_back(row, row);
        }
    }
    const int oldRows = static_cast<int>(rows_.size());
    const int newRows = static_cast<int>(items.size());
    // Qt needs the row count to change between the begin and end calls, so the vector is replaced
    // there. Going from 5 rows to 3 removes 3 to 4; from 3 to 5 inserts 3 to 4.
    if (newRows < oldRows) {
        beginRemoveRows({}, newRows, oldRows - 1);
        rows_ = std::move(items);
        endRemoveRows();
    } else if (newRows > oldRows) {
        beginInsertRows({}, oldRows, newRows - 1);
        rows_ = std::move(items);
        endInsertRows();
    } else {
        rows_ = std::move(items);
    }
    // Sent last, when the new items are in place for the view to read. Runs cover only rows that
    // both lists have.
    for (const auto& [top, bottom] : runs)
        emit dataChanged(index(top, 0), index(bottom, kRssItemColumnCount - 1));
}

void RssItemRowsModel::Sort(RssItemColumn column, int direction) {
    SortRssItems(rows_, column, direction);
    // An empty list has no valid last index to announce. dataChanged moves no indexes, so a
    // selection stays on its row numbers and not with its items.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kRssItemColumnCount - 1));
}

}  // namespace tandrel
