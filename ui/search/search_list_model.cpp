/*
 * Feeds a Qt list view with the searches and brings the rows up to date from a newly read list.
 * Merge does the writing: it rewrites the rows both lists have, then adds or drops rows at the
 * end, and keeps running_ equal to the number of unfinished rows. Fill prepares the shown text at
 * that moment, so data() has little to build when the view paints.
 */
#include "ui/search/search_list_model.h"

#include "core/text/shown_text.h"
#include "ui/search/search_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

SearchListModel::SearchListModel(QIcon searching, QIcon finished, QObject* parent)
    : QAbstractListModel(parent),
      searching_(std::move(searching)),
      finished_(std::move(finished)) {}

int SearchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SearchListModel::data(const QModelIndex& index, int role) const {
    // An index kept from before a shrinking merge may lie past the end; it gets an empty value.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row.text;
        case Qt::DecorationRole:
            return row.finished ? finished_ : searching_;
        case Qt::ToolTipRole: {
            const QString state =
                UiText(row.finished ? search_text::kSearchFinished : search_text::kSearching);
            // A keyword shown cut can be read whole here.
            if (!IsCutForShowing(row.keyword)) return state;
            return QString::fromStdU16String(row.keyword) + u'\n' + state;
        }
        case kKeywordRole:
            return QString::fromStdU16String(row.keyword);
        case kFinishedRole:
            return row.finished;
        case kSearchIdRole:
            return QVariant::fromValue<qlonglong>(row.searchId);
        default:
            return {};
    }
}

// Leaves running_ alone: the caller has to count the change of state itself.
void SearchListModel::Fill(Row& row, const SearchRow& search) {
    row.keyword = search.keyword;
    row.total = search.total;
    row.searchId = search.searchId;
    row.finished = search.finished;
    row.text = QString::fromStdU16String(ShownText(search.keyword)) + u'(' +
               QString::number(search.total) + u')';
}

// Rows are matched by position, not by search id. When A, B, C becomes B, C, rows 0 and 1 are
// rewritten and row 2 is removed, so a selection held by the view stays at its row number, not
// with its search.
void SearchListModel::Merge(const std::vector<SearchRow>& rows) {
    const size_t kept = std::min(rows.size(), rows_.size());
    // Changed rows are announced in runs once all are written.
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < kept; ++i) {
        Row& row = rows_[i];
        const SearchRow& search = rows[i];
        if (row.keyword == search.keyword && row.total == search.total &&
            row.searchId == search.searchId && row.finished == search.finished)
            continue;
        // A search that finishes gives -1 + 0, one that starts again 0 + 1, an unchanged state 0.
        // This has to precede Fill, which overwrites the old state.
        running_ += (row.finished ? 0 : -1) + (search.finished ? 0 : 1);
        Fill(row, search);
        const int at = static_cast<int>(i);
        // Changed rows 2, 3 and 5 become the runs (2, 3) and (5, 5).
        if (!runs.empty() && runs.back().second == at - 1) {
            runs.back().second = at;
        } else {
            runs.emplace_back(at, at);
        }
    }
    for (const auto& [top, bottom] : runs)
        emit dataChanged(index(top), index(bottom));
    if (rows.size() > rows_.size()) {
        // Qt wants the last new row, not the count, and wants it before rows_ grows: going from 3
        // to 5 rows announces 3 to 4.
        beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows.size()) - 1);
        rows_.reserve(rows.size());
        for (size_t i = rows_.size(); i < rows.size(); ++i) {
            Fill(rows_.emplace_back(), rows[i]);
            if (!rows[i].finished) ++running_;
        }
        endInsertRows();
    } else if (rows.size() < rows_.size()) {
        beginRemoveRows({}, static_cast<int>(rows.size()), static_cast<int>(rows_.size()) - 1);
        // Counted before the erase, while the states of the dropped rows can still be read.
        for (size_t i = rows.size(); i < rows_.size(); ++i)
            if (!rows_[i].finished) --running_;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(rows.size()), rows_.end());
        endRemoveRows();
    }
}

// Exact, case-sensitive match; with duplicate keywords the first row wins.
int SearchListModel::RowOf(std::u16string_view keyword) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].keyword == keyword) return static_cast<int>(i);
    }
    return -1;
}

// Takes the -1 of RowOf too and answers it with an empty keyword.
std::u16string SearchListModel::KeywordAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    return rows_[static_cast<size_t>(row)].keyword;
}

}  // namespace tandrel
