#pragma once
// The RSS feed pane of a NAS page: "All RSS Feeds" and one row per feed, kept current by a
// background poll; choosing a row switches the results pane between the overview and a feed's
// items.

#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "api/families/notifications.h"
#include "api/request/request_args.h"
#include "ui/toolkit/base_pane.h"

class QLabel;
class QMenu;

namespace tandrel {

class CListCtrlExt;
class CRSSResultDlg;
class NasSession;
class RssFeedRowsModel;
class ShownPoll;
class RequestScope;

class CRSSDlg : public CBasePane {
    Q_OBJECT

  public:
    static constexpr int kPollIntervalMs = 2000;

    CRSSDlg(NasSession& session, int nasIndex, CRSSResultDlg* results, QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }
    int nasIndex() const { return nasIndex_; }
    // The header strip lines up with the Downloads panel's toolbar row.
    void SetStripHeight(int height);

    // Reads the feed list now and applies it (only while no poll is under way).
    void RefreshFeedsNow();
    // The order the NAS lists the feeds in (the results pane's overview header).
    void SetFeedSort(const std::u16string& key, const std::u16string& order) {
        feedSort_ = {key, order};
    }
    // The page is closing: polling stops and notices still on the way are dropped.
    void Shutdown();
    void SetPollInterval(int milliseconds) { poll_.setInterval(milliseconds); }

    // Context menu operations.
    void AddFeed();
    void EditFeed();
    void RemoveFeed();
    std::unique_ptr<QMenu> MakeContextMenu();

    CListCtrlExt* feedList() const { return list_; }
    QLabel* header() const { return header_; }
    RequestScope* requestScope() const { return scope_; }
    // How the list changed in the last feed-list notice.
    FeedListChange lastNotice() const { return lastNotice_; }

  signals:
    // WM_SHOW_RSS_RESULTS: the page shows the results pane.
    void showResultsRequested();
    // A fetched feed list was applied.
    void feedsApplied();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnTimer();
    void OnFeedsReady(FeedListChange change);
    void ApplyFeeds();
    void OnRowChosen();
    QString SelectedRowId() const;

    NasSession& session_;
    int nasIndex_;
    CRSSResultDlg* results_;
    RequestScope* scope_;
    QLabel* header_;
    CListCtrlExt* list_;
    RssFeedRowsModel* rows_;
    QTimer poll_;
    // Runs the poll while the pane is on screen (its page shown, its NAS connected).
    ShownPoll* shownPoll_ = nullptr;
    bool closing_ = false;
    args::FeedList feedSort_;
    FeedListChange lastNotice_ = FeedListChange::kInPlace;
};

}  // namespace tandrel
