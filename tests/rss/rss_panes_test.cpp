// The feed pane and the results pane against a simulated NAS with the demo's three feeds: the
// poll and its notice, the switch between the overview and a feed's items, the server-side sort,
// the items cache, Edit, Remove and Open.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <memory>

#include "api/bodies/rss_bodies.h"
#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/modal_driver.h"
#include "tests/rss/rss_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/rss/rss_add_dlg.h"
#include "ui/rss/rss_dlg.h"
#include "ui/rss/rss_item_sort.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {

using testing::ModalDriver;
using testing::ScriptedSink;

namespace {

constexpr int kRemoveQuestion = 121;
constexpr int kLinkRefused = 9211;

RssItemRecord Item(const char16_t* title, const char16_t* size, std::int64_t age,
                   const char16_t* link) {
    RssItemRecord item;
    item.title = title;
    item.size = size;
    item.age = age;
    item.link = link;
    return item;
}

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
        pane_->SetPollInterval(10);
        QTest::qWait(300);
        QCOMPARE(nas_.nas->Count("rss-feed-list"), 0);
        pane_->SetPollInterval(3600 * 1000);
        pane_->show();
        QTRY_COMPARE_WITH_TIMEOUT(nas_.nas->Count("rss-feed-list"), 1, 10000);
    }

    void viewsSwitchWithTheChosenRow() {
        QSignalSpy shown(pane_, &CRSSDlg::showResultsRequested);
        ChooseFeedRow(1);
        QVERIFY(results_->itemsShown());
        QCOMPARE(results_->currentFeedId(), QStringLiteral("1"));
        QVERIFY(ItemRows() > 0);
        QVERIFY(results_->button(CRSSResultDlg::Tool::Update)->isVisibleTo(results_));
        QVERIFY(!results_->button(CRSSResultDlg::Tool::Edit)->isVisibleTo(results_));
        QVERIFY(!results_->button(CRSSResultDlg::Tool::Download)->isEnabled());
        ChooseFeedRow(0);
        QVERIFY(!results_->itemsShown());
        QCOMPARE(results_->currentFeedId(), QStringLiteral("-1"));
        QVERIFY(results_->button(CRSSResultDlg::Tool::Edit)->isVisibleTo(results_));
        QVERIFY(!results_->button(CRSSResultDlg::Tool::Edit)->isEnabled());
        QCOMPARE(shown.count(), 2);
    }

    // After a feed's items, "All RSS Feeds" and another feed picked in the overview: Edit is
    // about the overview's feed, in the dialog and on the wire.
    void editConcernsTheFeedSelectedInTheOverview() {
        ChooseFeedRow(1);
        ChooseFeedRow(0);
        const int row = OverviewRowOf(QStringLiteral("Series Tracker"));
        QVERIFY(row >= 0);
        Choose(results_->feedsList(), row);
        QVERIFY(results_->button(CRSSResultDlg::Tool::Edit)->isEnabled());
        QString shownTitle;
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
        QVERIFY2(edits[0].rfind("id=2&title=Series%20%26%20Shows&url=", 0) == 0, edits[0].c_str());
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
            QVERIFY2(LastFeedSort().rfind(click.sort, 0) == 0, LastFeedSort().c_str());
        }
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
        QCOMPARE(nas_.nas->Count("rss-item-list"), 2);
        ChooseFeedRow(1);
        QCOMPARE(nas_.nas->Count("rss-item-list"), 2);
        results_->UpdateItems();
        QCOMPARE(nas_.nas->Count("rss-item-list"), 3);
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

    // The preferences first, then the item's URL handed to the NAS; the content dialog that
    // follows is closed.
    void downloadReadsPreferencesThenHandsOverTheUrl() {
        ChooseFeedRow(1);
        Choose(results_->itemsList(), 0);
        nas_.nas->sim().ClearRequests();
        ModalDriver<QDialog> driver([](QDialog* dialog) { dialog->reject(); });
        results_->DownloadItems();
        const std::vector<sim::LoggedRequest> sent = nas_.nas->Requests();
        QVERIFY(sent.size() >= 2);
        QCOMPARE(sent.front().act, std::string("get-pref"));
        QCOMPARE(nas_.nas->Count("get-pref"), 1);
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
        const Case cases[] = {
            {RssItemColumn::Name, 1, {u"gamma", u"beta", u"Alpha"}},
            {RssItemColumn::Name, -1, {u"Alpha", u"beta", u"gamma"}},
            {RssItemColumn::Size, 1, {u"Alpha", u"beta", u"gamma"}},
            {RssItemColumn::Size, -1, {u"gamma", u"beta", u"Alpha"}},
            {RssItemColumn::Age, 1, {u"beta", u"gamma", u"Alpha"}},
            {RssItemColumn::Download, 1, {u"beta", u"gamma", u"Alpha"}},
        };
        for (const Case& c : cases) {
            std::vector<RssItemRecord> sorted = items;
            SortRssItems(sorted, c.column, c.direction);
            std::vector<std::u16string> titles;
            for (const RssItemRecord& item : sorted)
                titles.push_back(item.title);
            QVERIFY(titles == c.titles);
        }
        int column = 1, direction = 1;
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
