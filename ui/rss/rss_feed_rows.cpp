#include "ui/rss/rss_feed_rows.h"

#include "ui/rss/rss_list_cells.h"

namespace tandrel {
namespace {

const std::vector<RssFeedRecord> kNoFeeds;

}  // namespace

RssFeedRowsModel::RssFeedRowsModel(Layout layout, QObject* parent)
    : QAbstractTableModel(parent), layout_(layout) {}

void RssFeedRowsModel::SetPaneRow(const QString& allFeeds, const QString& allFeedsId,
                                  QPixmap allImage, QPixmap feedImage) {
    allFeeds_ = allFeeds;
    allFeedsId_ = allFeedsId;
    allImage_ = std::move(allImage);
    feedImage_ = std::move(feedImage);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RssFeedRowsModel::SetHeaders(const QStringList& headers) {
    headers_ = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RssFeedRowsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return firstFeedRow() + static_cast<int>(feeds_ ? feeds_->size() : 0);
}

int RssFeedRowsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return layout_ == Layout::kPane ? 2 : 3;
}

const RssFeedRecord* RssFeedRowsModel::FeedAt(int row) const {
    const int feed = row - firstFeedRow();
    if (!feeds_ || feed < 0 || feed >= static_cast<int>(feeds_->size())) return nullptr;
    return &(*feeds_)[static_cast<size_t>(feed)];
}

int RssFeedRowsModel::RowOfFeed(std::int64_t id) const {
    if (!feeds_) return -1;
    for (size_t i = 0; i < feeds_->size(); ++i) {
        if ((*feeds_)[i].id == id) return static_cast<int>(i) + firstFeedRow();
    }
    return -1;
}

QVariant RssFeedRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int column = index.column();
    const RssFeedRecord* feed = FeedAt(index.row());
    if (layout_ == Layout::kPane) {
        if (role == Qt::DisplayRole) {
            if (column == 1) return feed ? QString::number(feed->id) : allFeedsId_;
            return feed ? QStringLiteral("  ") + ShownCellText(feed->title) : allFeeds_;
        }
        if (column != 0) return {};
        if (role == Qt::DecorationRole) return feed ? feedImage_ : allImage_;
        if (role == Qt::ToolTipRole && feed) return CutTextTip(feed->title);
        return {};
    }
    if (!feed) return {};
    if (role == kRssIdRole && column == 0) return QString::number(feed->id);
    const std::u16string& text = column == 0   ? feed->title
                                 : column == 1 ? feed->url
                                               : feed->lastUpdate;
    if (role == Qt::DisplayRole) return ShownCellText(text);
    if (role == Qt::ToolTipRole) return CutTextTip(text);
    return {};
}

QVariant RssFeedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size())
        return {};
    return headers_[section];
}

bool RssFeedRowsModel::SameRow(const RssFeedRecord& a, const RssFeedRecord& b) const {
    if (a.id != b.id || a.title != b.title) return false;
    return layout_ == Layout::kPane || (a.url == b.url && a.lastUpdate == b.lastUpdate);
}

void RssFeedRowsModel::Merge(FeedRows feeds) {
    if (!feeds) feeds = std::make_shared<const std::vector<RssFeedRecord>>();
    const std::vector<RssFeedRecord>& before = feeds_ ? *feeds_ : kNoFeeds;
    const std::vector<RssFeedRecord>& after = *feeds;
    const size_t kept = std::min(before.size(), after.size());
    std::vector<std::pair<int, int>> runs;
    for (size_t i = 0; i < kept; ++i) {
        if (SameRow(before[i], after[i])) continue;
        const int row = static_cast<int>(i) + firstFeedRow();
        if (!runs.empty() && runs.back().second == row - 1) {
            runs.back().second = row;
        } else {
            runs.emplace_back(row, row);
        }
    }
    const int first = firstFeedRow();
    const int oldRows = first + static_cast<int>(before.size());
    const int newRows = first + static_cast<int>(after.size());
    // `before` goes with the old copy: nothing reads it past this point.
    if (newRows < oldRows) {
        beginRemoveRows({}, newRows, oldRows - 1);
        feeds_ = std::move(feeds);
        endRemoveRows();
    } else if (newRows > oldRows) {
        beginInsertRows({}, oldRows, newRows - 1);
        feeds_ = std::move(feeds);
        endInsertRows();
    } else {
        feeds_ = std::move(feeds);
    }
    for (const auto& [top, bottom] : runs)
        emit dataChanged(index(top, 0), index(bottom, columnCount() - 1));
}

}  // namespace tandrel
