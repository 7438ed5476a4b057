/*
 * Runs a pane with a feeds list and an items list, of which one is visible at a time; itemsView_
 * records which, and the toolbar's buttons follow it. RefreshFeedsOverview merges new feed rows
 * and keeps the selected feed. LoadFeedItems requests a feed's items if needed, then copies them
 * from the session, sorts them and merges them into the list. Items are sorted locally, whereas a
 * feed sort is handed to feedPane_ and followed by a refresh. The sort directions live in share_,
 * held by reference, so that object must outlive the pane.
 */
#include "ui/rss/rss_result_dlg.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "api/families/guarded.h"
#include "api/session/nas_session.h"
#include "ui/rss/rss_dlg.h"
#include "ui/rss/rss_feed_rows.h"
#include "ui/rss/rss_item_rows.h"
#include "ui/rss/rss_item_sort.h"
#include "ui/rss/rss_list_cells.h"
#include "ui/rss/rss_texts.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/column_fit.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// A column fits its rows' texts (up to `maxChars`); a stretched one (`weight` parts) also shares
// the width left, never narrower than `minChars`.
struct Column {
    int textId;
    int weight;    // 0: fits its texts
    int minChars;  // stretched: the narrowest it gets
    int maxChars;  // fitted: the widest it gets
};

constexpr Column kFeedColumns[] = {
    {rss_text::kName, 2, 16, 60}, {rss_text::kUrl, 3, 20, 120}, {rss_text::kUpdateTime, 0, 0, 20}};
// Names and links share the width; both are long and both show whole in their tool tips.
constexpr Column kItemColumns[] = {{rss_text::kName, 1, 20, 80},
                                   {rss_text::kSize, 0, 0, 12},
                                   {rss_text::kAge, 0, 0, 14},
                                   {rss_text::kDownload, 1, 16, 120}};

// The NAS's sort key of each overview column.
constexpr const char16_t* kFeedSortKeys[] = {u"title", u"url", u"last_update"};

// `rows`: the list's model (a feed or item rows model).
template <std::size_t N, class Rows>
CListCtrlExt* MakeList(const Column (&columns)[N], QWidget* parent, Rows* rows) {
    auto* list = new CListCtrlExt(parent);
    list->SetFullRowSelect(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    QStringList headers;
    for (const Column& column : columns)
        headers << UiText(column.textId);
    rows->SetHeaders(headers);
    // setModel gives the view a new selection model, so connections to selectionModel() have to be
    // made after this, as the constructor does.
    list->setModel(rows);
    list->horizontalHeader()->setSectionsClickable(true);
    auto* fit = new CColumnFit(list, list->horizontalHeader());
    for (std::size_t i = 0; i < N; ++i) {
        const int column = static_cast<int>(i);
        // A column with weight 0, such as Size, is only measured; one with a weight is measured as
        // well as stretched.
        if (columns[i].weight > 0) fit->SetStretch(column, columns[i].weight, columns[i].minChars);
        fit->MeasureRows(column, columns[i].maxChars);
    }
    return list;
}

}  // namespace

CRSSResultDlg::CRSSResultDlg(NasSession& session, int nasIndex, RssSortShare& share,
                             QWidget* parent)
    : CBasePane(parent),
      session_(session),
      nasIndex_(nasIndex),
      share_(share),
      scope_(new RequestScope(session, this)) {
    toolbar_ = new RssToolbar(this);
    overview_ = new RssFeedRowsModel(RssFeedRowsModel::Layout::kOverview, this);
    feeds_ = MakeList(kFeedColumns, this, overview_);
    itemRows_ = new RssItemRowsModel(this);
    items_ = MakeList(kItemColumns, this, itemRows_);
    // One feed at most can be selected, which lets SelectedOverviewId look at the first selected
    // row alone. The items list is not limited here.
    feeds_->SetMultiSelection(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    // Both lists sit in the same layout with equal stretch; the hidden one takes no room, so the
    // visible one fills the pane.
    layout->addWidget(feeds_, 1);
    layout->addWidget(items_, 1);

    connect(button(Tool::Add), &QAbstractButton::clicked, this, &CRSSResultDlg::AddFeed);
    connect(button(Tool::Remove), &QAbstractButton::clicked, this, &CRSSResultDlg::RemoveFeed);
    connect(button(Tool::Edit), &QAbstractButton::clicked, this, &CRSSResultDlg::EditFeed);
    connect(button(Tool::Update), &QAbstractButton::clicked, this, &CRSSResultDlg::UpdateItems);
    connect(button(Tool::FilterManager), &QAbstractButton::clicked, this,
            &CRSSResultDlg::OpenFilterManager);
    connect(button(Tool::Download), &QAbstractButton::clicked, this, &CRSSResultDlg::DownloadItems);
    connect(button(Tool::Open), &QAbstractButton::clicked, this, &CRSSResultDlg::OpenItems);

    connect(feeds_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CRSSResultDlg::OnFeedsHeaderClicked);
    connect(items_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CRSSResultDlg::OnItemsHeaderClicked);
    connect(feeds_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CRSSResultDlg::UpdateFeedButtons);
    connect(items_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CRSSResultDlg::UpdateItemButtons);
    connect(items_, &QAbstractItemView::doubleClicked, this, &CRSSResultDlg::DownloadItems);
    // `itemList` is worked out once per list and captured by value, so each list's handler knows
    // which menu to build.
    for (CListCtrlExt* list : {feeds_, items_}) {
        const bool itemList = list == items_;
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list, itemList](const QPoint& pos) {
                    // Null when nothing is selected, and then no menu opens. The position is
                    // relative to the viewport, not to the whole widget with its header, hence the
                    // mapping through viewport().
                    std::unique_ptr<QMenu> menu = MakeContextMenu(itemList);
                    if (menu) menu->exec(list->viewport()->mapToGlobal(pos));
                });
    }
    // The arrows start from the shared directions, so the pane opens showing the order already in
    // use.
    feeds_->SetSortArrow(feedsSortColumn_, share_.feedsDescending);
    items_->SetSortArrow(itemSortColumn_, share_.itemDirection > 0);
    // Comes last because it needs the toolbar, both lists and their selection models.
    ShowFeeds();
}

QAbstractButton* CRSSResultDlg::button(Tool tool) const {
    return toolbar_->button(tool);
}

// Sets itemsView_ first; the header click handlers use it to ignore clicks meant for the other
// view.
void CRSSResultDlg::ShowFeeds() {
    itemsView_ = false;
    items_->hide();
    feeds_->show();
    for (Tool tool : {Tool::Add, Tool::Remove, Tool::Edit})
        button(tool)->show();
    for (Tool tool : {Tool::Download, Tool::Open, Tool::Update, Tool::FilterManager})
        button(tool)->hide();
    UpdateFeedButtons();
}

void CRSSResultDlg::ShowItems() {
    itemsView_ = true;
    feeds_->hide();
    items_->show();
    // Add is in the visible set of both views, so only the other buttons change when the view
    // does.
    for (Tool tool : {Tool::Add, Tool::Download, Tool::Open, Tool::Update, Tool::FilterManager})
        button(tool)->show();
    for (Tool tool : {Tool::Remove, Tool::Edit})
        button(tool)->hide();
    UpdateItemButtons();
}

// Runs on each selection change, and is also called after the feed rows are merged or a feed is
// forgotten.
void CRSSResultDlg::UpdateFeedButtons() {
    const bool selected = !SelectedOverviewId().isEmpty();
    button(Tool::Edit)->setEnabled(selected);
    button(Tool::Remove)->setEnabled(selected);
}

void CRSSResultDlg::UpdateItemButtons() {
    const bool selected = !SelectedItemRows().empty();
    button(Tool::Open)->setEnabled(selected);
    button(Tool::Download)->setEnabled(selected);
}

// The id is read from the name column's cell under kRssIdRole. An empty string means that no feed
// is selected.
QString CRSSResultDlg::SelectedOverviewId() const {
    const QModelIndexList rows = feeds_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return overview_->index(rows.front().row(), kFeedName).data(kRssIdRole).toString();
}

std::vector<int> CRSSResultDlg::SelectedItemRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : items_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows promises no order, so the rows are sorted to give callers the items from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CRSSResultDlg::RefreshFeedsOverview(const FeedRows& feeds) {
    // Taken before the merge, because afterwards the selected row may show another feed. If feed 7
    // moves from row 2 to row 0, row 2 now gives a different id, and row 0 is selected instead.
    const QString selected = SelectedOverviewId();
    overview_->Merge(feeds);
    bool isNumber = false;
    // An empty id does not parse as a number, so nothing is reselected when nothing was selected
    // before.
    const std::int64_t selectedId = selected.toLongLong(&isNumber);
    const int reselect = isNumber ? overview_->RowOfFeed(selectedId) : -1;
    if (reselect >= 0 && SelectedOverviewId() != selected) {
        feeds_->clearSelection();
        feeds_->SelectRow(reselect);
    }
    UpdateFeedButtons();
}

void CRSSResultDlg::LoadFeedItems(bool force) {
    QString id = currentFeedId_;
    // A current id of -1 stands for no particular feed, so the feed selected in the overview is
    // used. If that gives nothing or -1 again, there is nothing to load.
    if (id == QStringLiteral("-1")) id = SelectedOverviewId();
    if (id.isEmpty() || id == QStringLiteral("-1")) return;
    const std::int64_t feedId = id.toLongLong();
    // Write rather than Read, because `force` clears itemsLoaded in the same pass. The result is
    // then false, as it is for a feed that is not in the state, and both cases lead to a request.
    const bool loaded = session_.records().rss().Write([&](RssState& state) {
        for (RssFeedRecord& feed : state.feeds) {
            if (feed.id != feedId) continue;
            if (force) feed.itemsLoaded = false;
            return feed.itemsLoaded;
        }
        return false;
    });
    // Taken before the request, since the pane may be gone when Run returns. `alive` is tested
    // after Run and before any member is used again; a failed request leaves the shown rows as
    // they are.
    const RequestScope::Life alive = scope_->life();
    if (!loaded &&
        (!scope_->Run(RequestKind::RssItemList, args::Text{id.toStdU16String()}, nullptr, true) ||
         !alive))
        return;
    // Each item goes on top of the list, then the list takes the current order.
    std::vector<RssItemRecord> items = session_.records().rss().Read([&](const RssState& state) {
        // Reversed on copying: stored a, b, c becomes c, b, a. The sort is stable, so items that
        // compare equal keep this reversed order. A feed that has vanished meanwhile gives an
        // empty list.
        std::vector<RssItemRecord> newestFirst;
        for (const RssFeedRecord& feed : state.feeds) {
            if (feed.id == feedId) newestFirst.assign(feed.items.rbegin(), feed.items.rend());
        }
        return newestFirst;
    });
    SortRssItems(items, static_cast<RssItemColumn>(itemSortColumn_), share_.itemDirection);
    itemRows_->Merge(std::move(items));
    UpdateItemButtons();
    // Reached only when the rows were really merged; the early returns above emit nothing.
    emit itemsShownChanged();
}

// Does nothing for a feed other than the current one. For that one the id is cleared and the items
// list emptied, so no rows of a forgotten feed stay on screen.
void CRSSResultDlg::ForgetFeed(const QString& id) {
    if (currentFeedId_ != id) return;
    currentFeedId_.clear();
    itemRows_->Merge({});
    UpdateFeedButtons();
    UpdateItemButtons();
}

void CRSSResultDlg::OnItemsHeaderClicked(int column) {
    if (!itemsView_ || column < 0 || column >= kRssItemColumnCount) return;
    // Updates the column and the shared direction first, as the arrow and the sort below both read
    // them.
    ClickRssItemSort(column, &itemSortColumn_, &share_.itemDirection);
    items_->SetSortArrow(itemSortColumn_, share_.itemDirection > 0);
    itemRows_->Sort(static_cast<RssItemColumn>(itemSortColumn_), share_.itemDirection);
    UpdateItemButtons();
}

void CRSSResultDlg::OnFeedsHeaderClicked(int column) {
    // kFeedUpdate is the last column and bounds the lookup in kFeedSortKeys, so a new column needs
    // a key there too.
    if (itemsView_ || column < 0 || column > kFeedUpdate) return;
    QString order;
    // A new column starts with "desc" and further clicks alternate. Coming from column 0, a click
    // on column 1 gives key "url" with "desc", the next click "asc".
    if (column == feedsSortColumn_) {
        order = feedsSortOrder_ == QStringLiteral("asc") ? QStringLiteral("desc")
                                                         : QStringLiteral("asc");
    } else {
        order = QStringLiteral("desc");
    }
    feedsSortKey_ = QString::fromUtf16(kFeedSortKeys[column]);
    feedsSortOrder_ = order;
    // The new sort is passed on before RefreshFeedsNow, so that the refresh can use it. Without a
    // feed pane only the stored state and the arrow change.
    if (feedPane_)
        feedPane_->SetFeedSort(feedsSortKey_.toStdU16String(), feedsSortOrder_.toStdU16String());
    share_.feedsDescending = order == QStringLiteral("desc");
    feeds_->SetSortArrow(column, share_.feedsDescending);
    feedsSortColumn_ = column;
    RefreshFeedsNow();
}

void CRSSResultDlg::RefreshFeedsNow() {
    if (feedPane_) feedPane_->RefreshFeedsNow();
}

std::unique_ptr<QMenu> CRSSResultDlg::MakeContextMenu(bool itemList) {
    CListCtrlExt* list = itemList ? items_ : feeds_;
    if (!list->selectionModel()->hasSelection()) return nullptr;
    // The caller owns the menu through the pointer; the parent is there as well, and Qt drops the
    // child from it when the menu is deleted first.
    auto menu = std::make_unique<QMenu>(this);
    auto add = [&](int command, int textId, void (CRSSResultDlg::*run)()) {
        QAction* action = menu->addAction(UiText(textId));
        // The command number is kept as the action's data, so an entry can be identified without
        // its translated text.
        action->setData(command);
        connect(action, &QAction::triggered, this, run);
    };
    if (itemList) {
        add(32823, rss_text::kOpen, &CRSSResultDlg::OpenItems);
        add(32825, rss_text::kDownloadAction, &CRSSResultDlg::DownloadItems);
    } else {
        add(32831, rss_text::kAdd, &CRSSResultDlg::AddFeed);
        add(32832, rss_text::kEdit, &CRSSResultDlg::EditFeed);
        add(32833, rss_text::kRemoveMenu, &CRSSResultDlg::RemoveFeed);
    }
    return menu;
}

}  // namespace tandrel
