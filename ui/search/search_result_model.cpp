/*
 * Holds the search results as a table for a Qt view and sorts them in place by a chosen column.
 * Append adds batches at the end without sorting them in, so a caller that wants the order kept
 * has to call Sort again. Sort orders row numbers through CompareColumn, which picks a comparison
 * for each column, then moves the records and points the view's persistent indexes at their new
 * rows. The free functions at the top compare text without regard to case and digit runs by value.
 */
#include "ui/search/search_result_model.h"

#include <QChar>
#include <algorithm>

#include "core/text/shown_text.h"
#include "core/values/value_compare.h"
#include "ui/search/search_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// ASCII digits only, which lets CompareDigits order runs by length and character code.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Folds a single UTF-16 unit, so the halves of a surrogate pair stay as they are.
char16_t Fold(char16_t c) {
    return QChar(c).toCaseFolded().unicode();
}

// When one text is the start of the other, the shorter comes first: "cat" before "Cats".
int CompareFolded(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return CompareInt(static_cast<std::int64_t>(a.size()), static_cast<std::int64_t>(b.size()));
}

// Compares two digit runs by value: leading zeros aside, the longer run is larger.
int CompareDigits(std::u16string_view a, std::u16string_view b) {
    // Keeps the last digit, so "000" becomes "0" and not an empty run.
    auto trim = [](std::u16string_view s) {
        while (s.size() > 1 && s.front() == u'0')
            s.remove_prefix(1);
        return s;
    };
    // Nothing is converted to an integer, so a run of any length cannot overflow. "007" against
    // "10" becomes "7" against "10", and the shorter is smaller.
    const std::u16string_view x = trim(a), y = trim(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    const int byValue = x.compare(y);
    return byValue < 0 ? -1 : byValue > 0 ? 1 : 0;
}

// Gives the ascending order; Sort applies the direction. An unknown column makes all rows equal.
int CompareColumn(const SearchResultRecord& a, const SearchResultRecord& b, int column) {
    switch (column) {
        case SearchResultModel::kName:
            return CompareLogical(a.title, b.title);
        case SearchResultModel::kCategory:
            return CompareFolded(a.category, b.category);
        case SearchResultModel::kSize:
            return CompareSizeText(a.size, b.size);
        case SearchResultModel::kSeeds:
            // Compares the texts the cells show, so a negative count takes part as the "Unknown"
            // text and not as a number below zero.
            return CompareNumberText(SearchResultModel::CountText(a.seeds).toStdU16String(),
                                     SearchResultModel::CountText(b.seeds).toStdU16String());
        case SearchResultModel::kPeers:
            return CompareNumberText(SearchResultModel::CountText(a.peers).toStdU16String(),
                                     SearchResultModel::CountText(b.peers).toStdU16String());
        case SearchResultModel::kAge:
            // Sorted by the number, although the cell shows ageText.
            return CompareInt(a.age, b.age);
        case SearchResultModel::kSite:
            return CompareFolded(a.site, b.site);
        default:
            return 0;
    }
}

}  // namespace

// Walks both texts with separate positions, because equal runs may differ in length: "a01" and
// "a1" compare as equal. A digit facing a non-digit is compared as a plain character.
int CompareLogical(std::u16string_view a, std::u16string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const size_t iEnd = std::find_if_not(a.begin() + i, a.end(), IsDigit) - a.begin();
            const size_t jEnd = std::find_if_not(b.begin() + j, b.end(), IsDigit) - b.begin();
            // For "file9" and "file10" the first four characters match, then "9" against "10"
            // returns -1.
            if (const int c = CompareDigits(a.substr(i, iEnd - i), b.substr(j, jEnd - j))) return c;
            i = iEnd;
            j = jEnd;
            continue;
        }
        const char16_t x = Fold(a[i++]), y = Fold(b[j++]);
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is used up here; the one with characters left is the larger.
    return CompareInt(static_cast<std::int64_t>(a.size() - i),
                      static_cast<std::int64_t>(b.size() - j));
}

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// Shared by data() and CompareColumn, so the sort sees the same text as the user.
QString SearchResultModel::CountText(std::int64_t count) {
    return count < 0 ? UiText(search_text::kUnknown) : QString::number(count);
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Relies on a valid index naming a current row; the row number is not checked here.
    const SearchResultRecord& r = rows_[static_cast<size_t>(index.row())];
    // A title too long for a row is shown cut, and whole as the cell's tool tip.
    if (role == Qt::ToolTipRole && index.column() == kName && IsCutForShowing(r.title))
        return QString::fromStdU16String(r.title);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kName:
            return QString::fromStdU16String(IsCutForShowing(r.title) ? ShownText(r.title)
                                                                      : r.title);
        case kCategory:
            return QString::fromStdU16String(r.category);
        case kSize:
            return QString::fromStdU16String(r.size);
        case kSeeds:
            return CountText(r.seeds);
        case kPeers:
            return CountText(r.peers);
        case kAge:
            return QString::fromStdU16String(r.ageText);
        case kSite:
            return QString::fromStdU16String(r.site);
        default:
            return {};
    }
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by section, so the ids have to stay in the order of the Column enum.
    static constexpr int kIds[kColumnCount] = {
        search_text::kName,  search_text::kCategory, search_text::kSize, search_text::kSeeds,
        search_text::kPeers, search_text::kAge,      search_text::kSite};
    return section >= 0 && section < kColumnCount ? UiText(kIds[section]) : QVariant();
}

void SearchResultModel::Append(std::vector<SearchResultRecord> results) {
    // An empty batch would announce a last row before the first, which Qt does not accept.
    if (results.empty()) return;
    const int first = static_cast<int>(rows_.size());
    // With 10 rows held, a batch of 3 announces rows 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(results.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(results.begin()),
                 std::make_move_iterator(results.end()));
    endInsertRows();
}

void SearchResultModel::Clear() {
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// Sorts row numbers first and moves each record once afterwards; the numbers also tell where each
// old row went.
void SearchResultModel::Sort(int column, int direction) {
    if (column < 0 || column >= kColumnCount || rows_.size() < 2) return;
    // Has to come before the persistent indexes are read: views may save more of them in answer to
    // this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // +1 puts the largest first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Strictly greater, so ties are false both ways, as the sort requires, and keep their
        // present order. With -1 the sign flips and the smallest comes first.
        return CompareColumn(rows_[a], rows_[b], column) * direction > 0;
    });
    std::vector<SearchResultRecord> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(rows_[order[i]]));
        // The inverse of order: for order 2, 0, 1 old row 2 goes to 0, old row 0 to 1 and old row
        // 1 to 2.
        newRow[order[i]] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(this->index(newRow[static_cast<size_t>(index.row())], index.column()));
    // The two lists pair up by position, which keeps selection and current row on the same results
    // after the move.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace tandrel
