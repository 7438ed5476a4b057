// The feed pane and the results pane against a simulated NAS with the demo's three feeds: the
// poll and its notice, the switch between the overview and a feed's items, the server-side sort,
// the items cache, Edit, Remove and Open.
#include <QDesktopServices>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "api/bodies/rss_bodies.h"
#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/modal_driver.h"
#include "tests/rss/rss_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/rss/rss_add_dlg.h"
#include "ui/rss/rss_dlg.h"
#include "ui/rss/rss_filter_dlg.h"
#include "ui/rss/rss_item_sort.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/session/request_wait_window.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/toolkit/elided_tips.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {

// The columns fill the list's width, less the room a hidden vertical scroll bar keeps free.
#define QTRY_FILLS_WIDTH(view, length)                                                         \
    QTRY_VERIFY2(                                                                              \
        (length) <= (view)->viewport()->width() &&                                             \
            (length) >=                                                                        \
                (view)->viewport()->width() -                                                  \
                    (view)->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, (view)), \
        qPrintable(QStringLiteral("%1 of %2").arg(length).arg((view)->viewport()->width())))

using testing::ModalDriver;
using testing::ScriptedSink;

namespace {

constexpr int kRemoveQuestion = 121;
constexpr int kLinkRefused = 9211;
constexpr int kFeedAddFailed = 271;
constexpr int kFeedRemoveFailed = 272;
constexpr int kItemsUnreadable = 273;
constexpr int kApplyFailed = 284;
constexpr int kFilterListUnreadable = 285;

// Fills just the four fields the local sort is tested on; the others keep their defaults.
RssItemRecord Item(const char16_t* title, const char16_t* size, std::int64_t age,
                   const char16_t* link) {
    RssItemRecord item;
    item.title = title;
    item.size = size;
    item.age = age;
    item.link = link;
    return item;
}

// Catches the links handed to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT

  public:
    QStringList opened;

  public slots:
    void Open(const QUrl& url) { opened << url.toString(); }
};

// A sink whose first message runs `whileShown`, as a message box runs the event loop.
class LoopingSink : public ScriptedSink {
  public:
    std::function<void()> whileShown;
    void Show(const AppMessage& message, QWidget* owner) override {
        ScriptedSink::Show(message, owner);
        if (std::function<void()> run = std::exchange(whileShown, nullptr)) run();
    }
};

}  // namespace

class RssPanesTest : public QObject {
    Q_OBJECT

  private:
    QString FeedRowText(int row) const {
        return pane_->feedList()->model()->index(row, 0).data().toString();
    }
    // As a click in a single-selection list: the row alone is selected.
    static void Choose(CListCtrlExt* list, int row) {
        list->clearSelection();
        list->SelectRow(row);
    }
    void ChooseFeedRow(int row) { Choose(pane_->feedList(), row); }
    int OverviewRowOf(const QString& title) const {
        const QAbstractItemModel* model = results_->feedsList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == title) return row;
        return -1;
    }
    int ItemRows() const { return results_->itemsList()->model()->rowCount(); }
    // The sort pair of the last feed-list request, wherever it travelled.
    std::string LastFeedSort() const {
        const std::vector<sim::LoggedRequest> requests = nas_.nas->Requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->act != "rss-feed-list") continue;
            const std::string all = it->query + "&" + it->body;
            const auto at = all.find("sortby=");
            return at == std::string::npos ? std::string() : all.substr(at);
        }
        return {};
    }

    // "All RSS Feeds" chosen after a feed, as a user reaches the overview; nothing logged.
    void ShowOverview() {
        ChooseFeedRow(1);
        ChooseFeedRow(0);
        nas_.nas->sim().ClearRequests();
    }
    // The messages shown, questions left out.
    std::vector<int> Messages() const {
        std::vector<int> ids;
        for (const ScriptedSink::Seen& seen : sink_->seen())
            if (!seen.question) ids.push_back(seen.textId);
        return ids;
    }

    testing::RssNas nas_;
    ScriptedSink* sink_ = nullptr;
    CRSSResultDlg* results_ = nullptr;
    CRSSDlg* pane_ = nullptr;

  private slots:
    void init() {
        const std::string error = nas_.Start();
        QVERIFY2(error.empty(), error.c_str());
        sink_ = testing::InstallSink();
        nas_.session->StartMonitor();
        results_ = new CRSSResultDlg(*nas_.session, 0, RssSortShare::ForApplication());
        pane_ = new CRSSDlg(*nas_.session, 0, results_);
        pane_->SetPollInterval(3600 * 1000);
        // On screen, as on a page: the poll runs only while the pane is shown, first at once.
        QSignalSpy applied(pane_, &CRSSDlg::feedsApplied);
        pane_->show();
        QVERIFY(applied.wait(10000));
        QCOMPARE(pane_->feedList()->model()->rowCount(), 4);
        nas_.nas->sim().ClearRequests();
    }

    void cleanup() {
        // As a page closes: the panes stop, every posted request is collected, then they go.
        pane_->Shutdown();
        nas_.session->StopMonitor();
        // The feed pane was given the results pane, so it goes first; the session both were built
        // on is released last, by Stop.
        delete pane_;
        delete results_;
        nas_.Stop();
    }

    void pollFillsBothPanesThroughItsNotice() {
        QSignalSpy applied(pane_, &CRSSDlg::feedsApplied);
        pane_->SetPollInterval(20);
        QVERIFY(applied.wait(10000));
        QCOMPARE(FeedRowText(0), QStringLiteral("All RSS Feeds"));
        QCOMPARE(FeedRowText(1), QStringLiteral("  Open Film Releases"));
        QCOMPARE(FeedRowText(3), QStringLiteral("  Retired Mirror"));
        QCOMPARE(results_->feedsList()->model()->rowCount(), 3);
        QCOMPARE(results_->feedsList()->model()->index(1, 1).data().toString(),
                 QStringLiteral("https://series.example.net/rss?quality=720p"));
        QVERIFY(nas_.nas->Count("rss-feed-list") >= 1);
    }

    // Off screen (another page shown, the NAS away) the pane asks nothing; shown again it asks
    // at once.
    void pollRunsWhileThePaneIsShown() {
        pane_->hide();
        // At this interval about thirty polls would fit into the wait below, so a count of zero
        // shows that hiding the pane stops them.
        pane_->SetPollInterval(10);
        QTest::qWait(300);
        QCOMPARE(nas_.nas->Count("rss-feed-list"), 0);
        // The long interval is restored before the pane is shown, so the one request counted can
        // only be the one made at once.
        pane_->SetPollInterval(3600 * 1000);
        pane_->show();
        QTRY_COMPARE_WITH_TIMEOUT(nas_.nas->Count("rss-feed-list"), 1, 10000);
    }

    // The items pane of a window at the first start's size: names and links both whole, no
    // width left unused; narrower, a cut link still shows whole in its tool tip.
    void itemNamesAndLinksShareTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("the first start's pane") << 680 << true;
        QTest::newRow("a narrow pane") << 420 << false;
    }

    void itemNamesAndLinksShareTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, whole);
        results_->resize(width, 400);
        results_->show();
        QVERIFY(QTest::qWaitForWindowExposed(results_));
        ChooseFeedRow(1);
        QTRY_VERIFY(ItemRows() > 0);
        CListCtrlExt* items = results_->itemsList();
        const QAbstractItemModel* model = items->model();
        QTRY_FILLS_WIDTH(items, items->horizontalHeader()->length());
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                const bool shortColumn = column == 1 || column == 2;
                QVERIFY2(IsCellTextCut(items, cell) == (!whole && !shortColumn),
                         qPrintable(cell.data().toString()));
            }
        }
        QVERIFY(ShowsElidedTextTips(items));
    }

    void viewsSwitchWithTheChosenRow() {
        QSignalSpy shown(pane_, &CRSSDlg::showResultsRequested);
        ChooseFeedRow(1);
        QVERIFY(results_->itemsShown());
        // Feed ids are text. "-1" stands for all feeds, and an empty id means that no feed is
        // shown.
        QCOMPARE(results_->currentFeedId(), QStringLiteral("1"));
        QVERIFY(ItemRows() > 0);
        QVERIFY(results_->button(CRSSResultDlg::Tool::Update)->isVisibleTo(results_));
        QVERIFY(!results_->button(CRSSResultDlg::Tool::Edit)->isVisibleTo(results_));
        // Download needs a selected item, and choosing a feed selects none.
        QVERIFY(!results_->button(CRSSResultDlg::Tool::Download)->isEnabled());
        ChooseFeedRow(0);
        QVERIFY(!results_->itemsShown());
        QCOMPARE(results_->currentFeedId(), QStringLiteral("-1"));
        QVERIFY(results_->button(CRSSResultDlg::Tool::Edit)->isVisibleTo(results_));
        // Edit belongs to the overview but stays disabled until a feed is selected there.
        QVERIFY(!results_->button(CRSSResultDlg::Tool::Edit)->isEnabled());
        // Each choice asks once for the results to be shown, the row for all feeds included.
        QCOMPARE(shown.count(), 2);
    }

    // After a feed's items, "All RSS Feeds" and another feed picked in the overview: Edit is
    // about the overview's feed, in the dialog and on the wire.
    void editConcernsTheFeedSelectedInTheOverview() {
        // Feed 1 is shown first so that an id left over from the items view would be caught: the
        // edit must go out with id 2.
        ChooseFeedRow(1);
        ChooseFeedRow(0);
        const int row = OverviewRowOf(QStringLiteral("Series Tracker"));
        QVERIFY(row >= 0);
        Choose(results_->feedsList(), row);
        QVERIFY(results_->button(CRSSResultDlg::Tool::Edit)->isEnabled());
        QString shownTitle;
        // The driver waits for the dialog that EditFeed opens, notes the title it came up with,
        // and confirms a new one.
        ModalDriver<CRSSAddDlg> driver([&](CRSSAddDlg* dialog) {
            shownTitle = dialog->titleEdit()->text();
            dialog->titleEdit()->setText(QStringLiteral("Series & Shows"));
            dialog->okButton()->click();
        });
        results_->EditFeed();
        QVERIFY(driver.handled);
        QCOMPARE(shownTitle, QStringLiteral("Series Tracker"));
        const std::vector<std::string> edits = nas_.Bodies("rss-feed-edit");
        QCOMPARE(edits.size(), size_t(1));
        // The ampersand must travel as %26, as a bare one would end the title and start another
        // pair.
        QVERIFY2(edits[0].rfind("id=2&title=Series%20%26%20Shows&url=", 0) == 0, edits[0].c_str());
        // The feed pane has the new title although its next poll is an hour off, so the edit
        // itself refreshes the list.
        QCOMPARE(FeedRowText(2), QStringLiteral("  Series & Shows"));
    }

    void overviewHeadersAskTheNasForTheirOrder() {
        struct Click {
            int column;
            const char* sort;
        };
        // URL is the first sort column with no order yet: asc; another column starts with desc.
        const Click clicks[] = {{CRSSResultDlg::kFeedUrl, "sortby=url&orderby=asc"},
                                {CRSSResultDlg::kFeedUrl, "sortby=url&orderby=desc"},
                                {CRSSResultDlg::kFeedName, "sortby=title&orderby=desc"},
                                {CRSSResultDlg::kFeedName, "sortby=title&orderby=asc"},
                                {CRSSResultDlg::kFeedUpdate, "sortby=last_update&orderby=desc"}};
        for (const Click& click : clicks) {
            results_->OnFeedsHeaderClicked(click.column);
            // The request is already in the log when the click handler returns, so no wait is
            // needed.
            QVERIFY2(LastFeedSort().rfind(click.sort, 0) == 0, LastFeedSort().c_str());
        }
        // One request for each of the five clicks, and none from the poll.
        QCOMPARE(nas_.nas->Count("rss-feed-list"), 5);
    }

    void removingTheShownFeedEmptiesTheItems() {
        ChooseFeedRow(1);
        QVERIFY(ItemRows() > 0);
        sink_->Answer(kRemoveQuestion, true);
        pane_->RemoveFeed();
        QCOMPARE(sink_->Count(kRemoveQuestion), 1);
        QVERIFY(sink_->LastText(kRemoveQuestion).contains(QStringLiteral("  Open Film Releases")));
        QCOMPARE(nas_.Bodies("rss-feed-delete"), std::vector<std::string>{"id=1"});
        QCOMPARE(ItemRows(), 0);
        QCOMPARE(results_->currentFeedId(), QString());
        QCOMPARE(pane_->feedList()->model()->rowCount(), 3);
    }

    void removeFromTheOverviewAsksWithTheUrl() {
        Choose(results_->feedsList(), OverviewRowOf(QStringLiteral("Retired Mirror")));
        sink_->Answer(kRemoveQuestion, false);
        results_->RemoveFeed();
        QVERIFY(sink_->LastText(kRemoveQuestion)
                    .contains(QStringLiteral("http://feeds.gone.invalid/rss")));
        QCOMPARE(nas_.nas->Count("rss-feed-delete"), 0);
        sink_->Answer(kRemoveQuestion, true);
        results_->RemoveFeed();
        QCOMPARE(nas_.Bodies("rss-feed-delete"), std::vector<std::string>{"id=3"});
        QCOMPARE(results_->feedsList()->model()->rowCount(), 2);
    }

    void updateReadsAgainReselectingDoesNot() {
        ChooseFeedRow(1);
        ChooseFeedRow(2);
        // One read for each feed shown for the first time.
        QCOMPARE(nas_.nas->Count("rss-item-list"), 2);
        // Feed 1 comes from the cache, so the count stays at 2. UpdateItems passes the cache by
        // and makes it 3.
        ChooseFeedRow(1);
        QCOMPARE(nas_.nas->Count("rss-item-list"), 2);
        results_->UpdateItems();
        QCOMPARE(nas_.nas->Count("rss-item-list"), 3);
        // The id may travel in the body or in the query, and either one shows that the update was
        // for the feed on screen.
        QCOMPARE(nas_.Bodies("rss-item-list").back().find("feed_id=1") != std::string::npos ||
                     nas_.Queries("rss-item-list").back().find("feed_id=1") != std::string::npos,
                 true);
    }

    // Another client deletes the chosen feed and adds one: the list keeps its length and the
    // chosen feed's place holds another feed.
    void replacingTheChosenFeedIsNoticed() {
        ChooseFeedRow(2);
        QVERIFY(ItemRows() > 0);
        bool loggedIn = false;
        std::unique_ptr<NasSession> other =
            testing::PageLikeSession(*nas_.nas, nas_.hooks.get(), &loggedIn);
        QVERIFY(loggedIn);
        QVERIFY(other->RunRequest(RequestKind::RssFeedDelete, args::Text{RssFeedDeleteBody(u"2")},
                                  nullptr, false));
        QVERIFY(other->RunRequest(
            RequestKind::RssFeedAdd,
            args::Text{RssFeedAddBody(u"Fresh", u"http://fresh.example.org/rss")}, nullptr, false));
        QSignalSpy applied(pane_, &CRSSDlg::feedsApplied);
        pane_->SetPollInterval(20);
        QVERIFY(applied.wait(10000));
        QCOMPARE(pane_->lastNotice(), FeedListChange::kSelectedFeedReplaced);
        // The shown feed is gone: so are its items.
        QCOMPARE(ItemRows(), 0);
        QCOMPARE(results_->currentFeedId(), QString());
        QCOMPARE(FeedRowText(2), QStringLiteral("  Retired Mirror"));
        QCOMPARE(FeedRowText(3), QStringLiteral("  Fresh"));
    }

    // Each act refused by the NAS: its message once, nothing sent after it, and the panes as
    // they were. `act` runs the operation; `after` checks what the panes show.
    void aRefusedActShowsItsMessageAndChangesNothing_data() {
        using Step = std::function<void()>;
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("message");
        QTest::addColumn<Step>("act");
        QTest::addColumn<Step>("after");
        const auto feedsAsBefore = [this] {
            QCOMPARE(pane_->feedList()->model()->rowCount(), 4);
            QCOMPARE(FeedRowText(2), QStringLiteral("  Series Tracker"));
            QCOMPARE(results_->feedsList()->model()->rowCount(), 3);
        };
        // The edit dialog stays open after a refused OK; the user then cancels it.
        const auto editRefused = [this](const std::function<void()>& edit) {
            bool stayedOpen = false;
            ModalDriver<CRSSAddDlg> driver([&](CRSSAddDlg* dialog) {
                dialog->titleEdit()->setText(QStringLiteral("Renamed"));
                dialog->okButton()->click();
                stayedOpen = dialog->isVisible();
                dialog->reject();
            });
            edit();
            QVERIFY(driver.handled);
            QVERIFY(stayedOpen);
        };
        QTest::newRow("feed add") << QStringLiteral("rss-feed-add") << kFeedAddFailed
                                  << Step([this] {
                                         ModalDriver<CRSSAddDlg> driver([](CRSSAddDlg* dialog) {
                                             dialog->titleEdit()->setText(QStringLiteral("New"));
                                             dialog->urlEdit()->setText(
                                                 QStringLiteral("http://new.example.org/rss"));
                                             dialog->okButton()->click();
                                         });
                                         pane_->AddFeed();
                                         QVERIFY(driver.handled);
                                     })
                                  << Step(feedsAsBefore);
        QTest::newRow("feed edit from the overview")
            << QStringLiteral("rss-feed-edit") << kApplyFailed << Step([this, editRefused] {
                   ShowOverview();
                   Choose(results_->feedsList(), OverviewRowOf(QStringLiteral("Series Tracker")));
                   editRefused([this] { results_->EditFeed(); });
               })
            << Step(feedsAsBefore);
        QTest::newRow("feed edit from the feed pane")
            << QStringLiteral("rss-feed-edit") << kApplyFailed << Step([this, editRefused] {
                   ChooseFeedRow(2);
                   nas_.nas->sim().ClearRequests();
                   editRefused([this] { pane_->EditFeed(); });
               })
            << Step(feedsAsBefore);
        QTest::newRow("feed remove from the overview")
            << QStringLiteral("rss-feed-delete") << kFeedRemoveFailed << Step([this] {
                   ShowOverview();
                   Choose(results_->feedsList(), OverviewRowOf(QStringLiteral("Series Tracker")));
                   sink_->Answer(kRemoveQuestion, true);
                   results_->RemoveFeed();
               })
            << Step(feedsAsBefore);
        QTest::newRow("feed remove from the feed pane")
            << QStringLiteral("rss-feed-delete") << kFeedRemoveFailed << Step([this] {
                   ChooseFeedRow(2);
                   nas_.nas->sim().ClearRequests();
                   sink_->Answer(kRemoveQuestion, true);
                   pane_->RemoveFeed();
               })
            << Step([this, feedsAsBefore] {
                   feedsAsBefore();
                   // The feed stays shown with its items.
                   QCOMPARE(results_->currentFeedId(), QStringLiteral("2"));
                   QVERIFY(ItemRows() > 0);
               });
        QTest::newRow("items") << QStringLiteral("rss-item-list") << kItemsUnreadable
                               << Step([this] { ChooseFeedRow(1); }) << Step([this] {
                                      QVERIFY(results_->itemsShown());
                                      QCOMPARE(ItemRows(), 0);
                                  });
    }
    void aRefusedActShowsItsMessageAndChangesNothing() {
        using Step = std::function<void()>;
        QFETCH(QString, refused);
        QFETCH(int, message);
        QFETCH(Step, act);
        QFETCH(Step, after);
        const std::string refusedAct = refused.toStdString();
        nas_.nas->sim().SetFailure(refusedAct, sim::FailMode::Fail);
        act();
        QCOMPARE(Messages(), std::vector<int>{message});
        // Tried once, and the feed list is not read again after a refusal.
        QCOMPARE(nas_.nas->Count(refusedAct), 1);
        QCOMPARE(nas_.nas->Count("rss-feed-list"), 0);
        nas_.nas->sim().ClearFailures();
        after();
    }

    // The filter manager is shown only with the NAS's filters read: a refused list shows 285
    // and no manager. Without the preferences it opens all the same, with no default folder.
    void filterManagerOpensOnlyWithItsFilters_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<std::vector<int>>("messages");
        QTest::addColumn<QString>("folder");  // of "Films", which has none of its own
        QTest::newRow("filters refused") << QStringLiteral("rss-filter-list") << false
                                         << std::vector<int>{kFilterListUnreadable} << QString();
        QTest::newRow("preferences refused")
            << QStringLiteral("get-pref") << true << std::vector<int>{} << QString();
        QTest::newRow("both read")
            << QString() << true << std::vector<int>{} << QStringLiteral("/Download");
    }
    void filterManagerOpensOnlyWithItsFilters() {
        QFETCH(QString, refused);
        QFETCH(bool, shown);
        QFETCH(std::vector<int>, messages);
        QFETCH(QString, folder);
        if (!refused.isEmpty())
            nas_.nas->sim().SetFailure(refused.toStdString(), sim::FailMode::Fail);
        ChooseFeedRow(1);
        nas_.nas->sim().ClearRequests();
        QString shownFolder;
        int rows = -1;
        ModalDriver<CRSSFilterDlg> driver([&](CRSSFilterDlg* dialog) {
            rows = dialog->filterList()->rowCount();
            dialog->SelectRow(1);
            shownFolder = dialog->panel()->folderEdit()->text();
            dialog->reject();
        });
        results_->OpenFilterManager();
        QCOMPARE(driver.handled, shown);
        QCOMPARE(Messages(), messages);
        QCOMPARE(nas_.nas->Count("get-pref"), 1);
        QCOMPARE(nas_.nas->Count("rss-filter-list"), 1);
        if (shown) {
            QCOMPARE(rows, 2);
            QCOMPARE(shownFolder, folder);
        }
    }

    // The preferences read given up on (a silent NAS, Cancel in the waiting window): the
    // operation stops there, sends nothing more and says nothing.
    void aPreferenceReadGivenUpStops_data() {
        QTest::addColumn<bool>("download");
        QTest::newRow("download") << true;
        QTest::newRow("filter manager") << false;
    }
    void aPreferenceReadGivenUpStops() {
        QFETCH(bool, download);
        ChooseFeedRow(1);
        Choose(results_->itemsList(), 0);
        nas_.nas->sim().ClearRequests();
        nas_.nas->sim().SetFailure("get-pref", sim::FailMode::Silent);
        UiRequestWaiter& waiter = UiRequestWaiter::ForApplication();
        waiter.SetWindowDelay(std::chrono::milliseconds(20));
        bool cancelled = false;
        const QMetaObject::Connection cancel =
            connect(&waiter, &UiRequestWaiter::waitWindowShown, this, [&] {
                if (CRequestWaitWindow* window = waiter.waitWindow()) {
                    window->cancelButton()->click();
                    cancelled = true;
                }
            });
        // Whatever dialog would open is closed, and counted.
        ModalDriver<QDialog> opened([](QDialog* dialog) { dialog->reject(); });
        if (download) {
            results_->DownloadItems();
        } else {
            results_->OpenFilterManager();
        }
        disconnect(cancel);
        waiter.SetWindowDelay(UiRequestWaiter::kWindowDelay);
        nas_.nas->sim().ClearFailures();
        QVERIFY(cancelled);
        QVERIFY(!opened.handled);
        QCOMPARE(nas_.nas->Acts(), std::vector<std::string>{"get-pref"});
        QVERIFY(sink_->seen().empty());
    }

    void openRefusesAFileLink() {
        ChooseFeedRow(1);
        QVERIFY(ItemRows() > 0);
        // A feed whose item points at a file: its items are shown from the record again.
        nas_.session->records().rss().Write([](RssState& state) {
            for (RssFeedRecord& feed : state.feeds)
                if (feed.id == 1)
                    for (RssItemRecord& item : feed.items)
                        item.link = u"file:///etc/passwd";
        });
        results_->LoadFeedItems(false);
        QCOMPARE(results_->itemsList()->model()->index(0, 3).data().toString(),
                 QStringLiteral("file:///etc/passwd"));
        Choose(results_->itemsList(), 0);
        QVERIFY(results_->button(CRSSResultDlg::Tool::Open)->isEnabled());
        results_->OpenItems();
        QCOMPARE(sink_->Count(kLinkRefused), 1);
        QVERIFY(sink_->LastText(kLinkRefused).contains(QStringLiteral("file:///etc/passwd")));
    }

    // Three items opened; the first link is refused, and while its message is up a poll finds
    // the shown feed removed elsewhere and forgets its rows. The links were read before: the
    // other two still go (one opened, one refused), and no row is looked at again.
    void openReadsTheLinksBeforeAnyMessage() {
        ChooseFeedRow(1);
        QVERIFY(ItemRows() >= 3);
        // The first three rows get these links, by their titles in the session's records.
        const QStringList links = {QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("http://films.example.org/item/2"),
                                   QStringLiteral("smb://nas/share/x.exe")};
        QStringList titles;
        for (int row = 0; row < 3; ++row)
            titles.push_back(results_->itemsList()->model()->index(row, 0).data().toString());
        nas_.session->records().rss().Write([&](RssState& state) {
            for (RssFeedRecord& feed : state.feeds) {
                for (RssItemRecord& item : feed.items) {
                    const qsizetype at = titles.indexOf(QString::fromStdU16String(item.title));
                    if (at >= 0) item.link = links[at].toStdU16String();
                }
            }
        });
        results_->LoadFeedItems(false);
        results_->itemsList()->clearSelection();
        for (int row : {0, 1, 2})
            results_->itemsList()->SelectRow(row);
        QCOMPARE(results_->itemsList()->selectionModel()->selectedRows().size(), 3);

        auto owned = std::make_unique<LoopingSink>();
        LoopingSink* sink = owned.get();
        COrnellApp::instance()->SetMessageSink(std::move(owned));
        bool loggedIn = false;
        std::unique_ptr<NasSession> other =
            testing::PageLikeSession(*nas_.nas, nas_.hooks.get(), &loggedIn);
        QVERIFY(loggedIn);
        sink->whileShown = [&] {
            QVERIFY(other->RunRequest(RequestKind::RssFeedDelete,
                                      args::Text{RssFeedDeleteBody(u"1")}, nullptr, false));
            pane_->SetPollInterval(20);
            QTRY_COMPARE_WITH_TIMEOUT(ItemRows(), 0, 10000);
            pane_->SetPollInterval(3600 * 1000);
        };
        LinkCatcher catcher;
        for (const char* scheme : {"http", "https", "magnet"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
        results_->OpenItems();
        for (const char* scheme : {"http", "https", "magnet"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QVERIFY(!sink->whileShown);  // the feed was removed while the first message was up
        QCOMPARE(ItemRows(), 0);
        QCOMPARE(catcher.opened, QStringList{QStringLiteral("http://films.example.org/item/2")});
        QCOMPARE(sink->Count(kLinkRefused), 2);
        QVERIFY(sink->LastText(kLinkRefused).contains(QStringLiteral("smb://nas/share/x.exe")));
    }

    // The preferences first, then the item's URL handed to the NAS; the content dialog that
    // follows is closed.
    void downloadReadsPreferencesThenHandsOverTheUrl() {
        ChooseFeedRow(1);
        Choose(results_->itemsList(), 0);
        // Choosing the feed read its items, so the log is emptied to let the download's first
        // request stand at the front.
        nas_.nas->sim().ClearRequests();
        ModalDriver<QDialog> driver([](QDialog* dialog) { dialog->reject(); });
        results_->DownloadItems();
        const std::vector<sim::LoggedRequest> sent = nas_.nas->Requests();
        QVERIFY(sent.size() >= 2);
        QCOMPARE(sent.front().act, std::string("get-pref"));
        QCOMPARE(nas_.nas->Count("get-pref"), 1);
        // Only the beginning of the act is checked: the preferences must be followed by some
        // torrent act.
        QVERIFY(sent[1].act.rfind("torrent", 0) == 0);
    }

    void itemsSortLocallyByEachColumn() {
        const std::vector<RssItemRecord> items = {Item(u"beta", u"2 MB", 30, u"http://c"),
                                                  Item(u"Alpha", u"1 GB", 10, u"http://a"),
                                                  Item(u"gamma", u"700 KB", 20, u"http://B")};
        struct Case {
            RssItemColumn column;
            int direction;
            std::vector<std::u16string> titles;
        };
        // Direction 1 is descending and -1 ascending in every column. Sizes compare by amount, so
        // 1 GB, 2 MB, 700 KB is the order for 1, and links ignore case: c, B, a.
        const Case cases[] = {
            {RssItemColumn::Name, 1, {u"gamma", u"beta", u"Alpha"}},
            {RssItemColumn::Name, -1, {u"Alpha", u"beta", u"gamma"}},
            {RssItemColumn::Size, 1, {u"Alpha", u"beta", u"gamma"}},
            {RssItemColumn::Size, -1, {u"gamma", u"beta", u"Alpha"}},
            {RssItemColumn::Age, 1, {u"beta", u"gamma", u"Alpha"}},
            {RssItemColumn::Download, 1, {u"beta", u"gamma", u"Alpha"}},
        };
        for (const Case& c : cases) {
            // The sort works in place, so each case starts from a fresh copy in the same order.
            std::vector<RssItemRecord> sorted = items;
            SortRssItems(sorted, c.column, c.direction);
            std::vector<std::u16string> titles;
            for (const RssItemRecord& item : sorted)
                titles.push_back(item.title);
            QVERIFY(titles == c.titles);
        }
        int column = 1, direction = 1;
        // A click on the current column turns the direction round, 1 to -1; a click on another
        // column makes it current and starts again at 1.
        ClickRssItemSort(1, &column, &direction);
        QCOMPARE(direction, -1);
        ClickRssItemSort(0, &column, &direction);
        QCOMPARE(column, 0);
        QCOMPARE(direction, 1);
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::RssPanesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "rss_panes_test.moc"
