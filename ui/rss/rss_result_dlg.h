#pragma once
// The RSS results pane of a NAS page: the feeds overview (sorted by the NAS) or the items of one
// feed (sorted here), with the toolbar of the feed and item operations.

#include <QString>
#include <memory>
#include <vector>

#include "api/families/rss_records.h"
#include "ui/rss/rss_feed_rows.h"
#include "ui/rss/rss_toolbar.h"
#include "ui/toolkit/base_pane.h"

class QAbstractButton;
class QMenu;

namespace tandrel {

class RequestScope;
class CListCtrlExt;
class CRSSDlg;
class RssItemRowsModel;
class NasSession;

// Question 121 with `what` in it, caption "Remove"; true for OK.
bool AskRemoveFeed(const QString& what, QWidget* owner);

class CRSSResultDlg : public CBasePane {
    Q_OBJECT

  public:
    using Tool = RssToolbar::Tool;
    enum FeedColumn { kFeedName = 0, kFeedUrl = 1, kFeedUpdate = 2 };

    CRSSResultDlg(NasSession& session, int nasIndex, RssSortShare& share,
                  QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }
    int nasIndex() const { return nasIndex_; }
    // The feed pane that RefreshFeedsNow goes through.
    void SetFeedPane(CRSSDlg* pane) { feedPane_ = pane; }

    // From the feed pane.
    void ShowFeeds();
    void ShowItems();
    bool itemsShown() const { return itemsView_; }
    // The feeds the feed pane applied.
    void RefreshFeedsOverview(const FeedRows& feeds);
    void LoadFeedItems(bool force);
    QString currentFeedId() const { return currentFeedId_; }
    void SetCurrentFeedId(const QString& id) { currentFeedId_ = id; }
    // The feed pane removed the feed this pane may show.
    void ForgetFeed(const QString& id);

    // The operations of the toolbar and the context menus.
    void AddFeed();
    void EditFeed();
    void RemoveFeed();
    void UpdateItems() { LoadFeedItems(true); }
    void OpenItems();
    void DownloadItems();
    void OpenFilterManager();

    // Header clicks of the list shown.
    void OnFeedsHeaderClicked(int column);
    void OnItemsHeaderClicked(int column);

    std::unique_ptr<QMenu> MakeContextMenu(bool items);

    CListCtrlExt* feedsList() const { return feeds_; }
    CListCtrlExt* itemsList() const { return items_; }
    QAbstractButton* button(Tool tool) const;
    int itemSortColumn() const { return itemSortColumn_; }
    int feedsSortColumn() const { return feedsSortColumn_; }
    // The feed id of the selected overview row; empty when none.
    QString SelectedOverviewId() const;

  signals:
    // The items of a feed were put into the list.
    void itemsShownChanged();

  private:
    void UpdateFeedButtons();
    void UpdateItemButtons();
    void RefreshFeedsNow();
    std::vector<int> SelectedItemRows() const;

    NasSession& session_;
    int nasIndex_;
    RssSortShare& share_;
    RequestScope* scope_;  // the requests it makes
    CRSSDlg* feedPane_ = nullptr;
    RssToolbar* toolbar_;
    CListCtrlExt* feeds_;
    RssFeedRowsModel* overview_;
    CListCtrlExt* items_;
    RssItemRowsModel* itemRows_;
    bool itemsView_ = false;

    QString currentFeedId_ = QStringLiteral("-1");
    int itemSortColumn_ = 1;
    int feedsSortColumn_ = kFeedUrl;
    QString feedsSortKey_;
    QString feedsSortOrder_;
};

}  // namespace tandrel
