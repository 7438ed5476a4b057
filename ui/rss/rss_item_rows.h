#pragma once
// The rows of the results pane's items list: one feed's items (Name, Size, Age, Download, the
// item's URL under kRssIdRole), held here in the rows' order. A new list is merged by position:
// only rows whose item changed are announced, as runs, and rows come or go at the end; a local
// sort rewrites the rows in place. Texts are made when a row is painted, and a title or link too
// long for a row is shown cut with its whole text as the tool tip.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "api/families/rss_records.h"
#include "ui/rss/rss_item_sort.h"

namespace tandrel {

class RssItemRowsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit RssItemRowsModel(QObject* parent = nullptr);

    void SetHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void Merge(std::vector<RssItemRecord> items);
    void Sort(RssItemColumn column, int direction);
    // The item on `row`; null out of range.
    const RssItemRecord* ItemAt(int row) const;

  private:
    QStringList headers_;
    std::vector<RssItemRecord> rows_;
};

}  // namespace tandrel
