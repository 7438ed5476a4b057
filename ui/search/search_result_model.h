#pragma once
// The rows of the results pane: one per search result, appended in arrival order and sorted
// locally. Appending announces only the new rows, so a batch costs what the batch holds.

#include <QAbstractTableModel>
#include <vector>

#include "api/families/search_records.h"

namespace tandrel {

class SearchResultModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { kName, kCategory, kSize, kSeeds, kPeers, kAge, kSite, kColumnCount };

    explicit SearchResultModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Append(std::vector<SearchResultRecord> results);
    void Clear();
    // direction +1: largest first (names from Z to A); -1 the other way.
    void Sort(int column, int direction);

    const SearchResultRecord& result(int row) const { return rows_[static_cast<size_t>(row)]; }
    // What a seeds or peers cell shows: "Unknown" for a negative count.
    static QString CountText(std::int64_t count);

  private:
    std::vector<SearchResultRecord> rows_;
};

// Case-insensitive, with runs of digits compared by their value ("file9" before "file10").
int CompareLogical(std::u16string_view a, std::u16string_view b);

}  // namespace tandrel
