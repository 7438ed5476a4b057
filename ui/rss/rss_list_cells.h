#pragma once
// Writing the RSS lists' cells so that only cells whose text changed are announced.

#include <QStandardItemModel>
#include <string>
#include <vector>

#include "api/families/rss_records.h"
#include "core/text/shown_text.h"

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

// Makes the model `rows` rows long: rows past it go in one step, missing ones are appended with
// their cells made first. A cell put into an empty place of a long model is slow to find: the
// model looks for it along all its cells (18 s for 100,000 feeds).
inline void FitRowCount(QStandardItemModel* model, int rows) {
    if (model->rowCount() > rows) model->removeRows(rows, model->rowCount() - rows);
    const int columns = model->columnCount();
    while (model->rowCount() < rows) {
        QList<QStandardItem*> cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column)
            cells.append(new QStandardItem);
        model->appendRow(cells);
    }
}

// A NAS name (a feed's or an item's title) as the cell shows it, after `prefix`: cut when it is
// too long for a row, then with the whole name as the cell's tool tip.
inline void SetNameCell(QStandardItemModel* model, int row, int column, const QString& prefix,
                        const std::u16string& name) {
    const bool cut = IsCutForShowing(name);
    SetCellText(model, row, column, prefix + QString::fromStdU16String(ShownText(name)));
    QStandardItem* item = CellAt(model, row, column);
    const QString tip = cut ? QString::fromStdU16String(name) : QString();
    if (item->toolTip() != tip) item->setToolTip(tip);
}

// A feed of the session's list without its items (the lists show only the feeds).
inline RssFeedRecord FeedWithoutItems(const RssFeedRecord& feed) {
    RssFeedRecord copy;
    copy.id = feed.id;
    copy.title = feed.title;
    copy.url = feed.url;
    copy.lastUpdate = feed.lastUpdate;
    copy.updating = feed.updating;
    return copy;
}

inline std::vector<RssFeedRecord> FeedsWithoutItems(const RssState& state) {
    std::vector<RssFeedRecord> feeds;
    feeds.reserve(state.feeds.size());
    for (const RssFeedRecord& feed : state.feeds)
        feeds.push_back(FeedWithoutItems(feed));
    return feeds;
}

}  // namespace tandrel
