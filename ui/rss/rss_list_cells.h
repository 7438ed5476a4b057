#pragma once
// Writing the RSS lists' cells so that only cells whose text changed are announced.

#include <QStandardItemModel>
#include <vector>

#include "api/families/rss_records.h"

namespace tandrel {

// Where a row keeps its feed id (feed lists) or its item's URL (items list).
inline constexpr int kRssIdRole = Qt::UserRole + 1;

inline QStandardItem* CellAt(QStandardItemModel* model, int row, int column) {
    QStandardItem* item = model->item(row, column);
    if (!item) {
        item = new QStandardItem;
        model->setItem(row, column, item);
    }
    return item;
}

inline void SetCellText(QStandardItemModel* model, int row, int column, const QString& text) {
    QStandardItem* item = CellAt(model, row, column);
    if (item->text() != text) item->setText(text);
}

inline void SetCellData(QStandardItemModel* model, int row, int column, int role,
                        const QString& value) {
    QStandardItem* item = CellAt(model, row, column);
    if (item->data(role).toString() != value) item->setData(value, role);
}

// The feeds of the session's list without their items (the lists show only the feeds).
inline std::vector<RssFeedRecord> FeedsWithoutItems(const RssState& state) {
    std::vector<RssFeedRecord> feeds;
    feeds.reserve(state.feeds.size());
    for (const RssFeedRecord& feed : state.feeds) {
        RssFeedRecord copy;
        copy.id = feed.id;
        copy.title = feed.title;
        copy.url = feed.url;
        copy.lastUpdate = feed.lastUpdate;
        copy.updating = feed.updating;
        feeds.push_back(std::move(copy));
    }
    return feeds;
}

}  // namespace tandrel
