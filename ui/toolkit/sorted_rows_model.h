#pragma once
// A table model whose rows sit in a vector and are sorted in place: one layout change, persistent
// indexes moved along with their rows, and nothing announced when no row moves.

#include <QAbstractTableModel>
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace tandrel {

class SortedRowsModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

  protected:
    // Orders `rows` by `before(a, b)` (a goes first), rows that compare equal keeping their
    // order. `moved()` runs once the rows have moved, before the views hear of it. Returns
    // whether a row moved.
    template <typename Row, typename Before, typename Moved>
    bool SortRows(std::vector<Row>& rows, Before before, Moved moved) {
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            return before(rows[static_cast<std::size_t>(x)], rows[static_cast<std::size_t>(y)]);
        });
        bool changed = false;
        for (std::size_t i = 0; i < order.size() && !changed; ++i)
            changed = order[i] != static_cast<int>(i);
        if (!changed) return false;

        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> newRowOf(order.size());
        std::vector<Row> sorted;
        sorted.reserve(rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
            sorted.push_back(std::move(rows[static_cast<std::size_t>(order[i])]));
        }
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& old : from)
            to.push_back(index(newRowOf[static_cast<std::size_t>(old.row())], old.column()));
        changePersistentIndexList(from, to);
        rows = std::move(sorted);
        moved();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return true;
    }
};

}  // namespace tandrel
