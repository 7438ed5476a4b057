#pragma once
// The rows of the two feed lists: the feed pane ("All RSS Feeds", then "  TITLE" per feed with
// the id in a hidden column) and the results pane's overview (name, URL, update time, the id
// under kRssIdRole). Both show one copy of the session's feeds, taken once per applied list and
// shared; a refresh compares it with the last one and announces the changed rows as runs, and
// rows come or go at the end. Texts are made when a row is painted, so 100,000 feeds cost no
// cell objects, and a title or URL too long for a row is shown cut with its whole text as the
// tool tip.

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStringList>
#include <memory>
#include <vector>

#include "api/families/rss_records.h"

namespace tandrel {

// The feeds of one applied list, without their items.
using FeedRows = std::shared_ptr<const std::vector<RssFeedRecord>>;

class RssFeedRowsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum class Layout { kPane, kOverview };

    RssFeedRowsModel(Layout layout, QObject* parent = nullptr);

    // The pane's first row and the images of the two kinds of row.
    void SetPaneRow(const QString& allFeeds, const QString& allFeedsId, QPixmap allImage,
                    QPixmap feedImage);
    void SetHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void Merge(FeedRows feeds);
    // The feed on `row`; null for the pane's first row and rows out of range.
    const RssFeedRecord* FeedAt(int row) const;
    // The row of the feed with `id`, or -1.
    int RowOfFeed(std::int64_t id) const;

  private:
    int firstFeedRow() const { return layout_ == Layout::kPane ? 1 : 0; }
    bool SameRow(const RssFeedRecord& a, const RssFeedRecord& b) const;

    Layout layout_;
    QString allFeeds_;
    QString allFeedsId_;
    QPixmap allImage_;
    QPixmap feedImage_;
    QStringList headers_;
    FeedRows feeds_;
};

}  // namespace tandrel
