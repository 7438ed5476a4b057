// The search pane and its results pane against the simulated NAS. The NAS's clock stands still
// until a test moves it, so a search gathers its results exactly when the test says.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrlQuery>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>

#include "api/session/nas_session.h"
#include "core/text/text_codec.h"
#include "sim/nas_simulator.h"
#include "tests/downloads/downloads_test_support.h"
#include "tests/mainframe/modal_driver.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/search/search_list_model.h"
#include "ui/search/search_result_model.h"
#include "ui/search/torrent_search_dlg.h"
#include "ui/search/ts_result_dlg.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/edit_ext.h"

namespace tandrel {

class SearchPanesSimTest : public QObject {
    Q_OBJECT

  private:
    static constexpr std::int64_t kStart = 1700000000;
    // Long past the end of any simulated search.
    static constexpr std::int64_t kAllDone = 120;

    NasConnection Connection() const {
        NasConnection connection;
        connection.host = u"127.0.0.1";
        connection.port = FromUtf8(std::to_string(sim_->httpPort()));
        connection.account = u"alice";
        connection.password = u"pw";
        return connection;
    }

    int Count(const std::string& act) const {
        int n = 0;
        for (const sim::LoggedRequest& r : sim_->Requests())
            n += r.act == act ? 1 : 0;
        return n;
    }

    std::vector<std::string> Bodies(const std::string& act) const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : sim_->Requests()) {
            if (r.act == act) bodies.push_back(r.body.empty() ? r.query : r.body);
        }
        return bodies;
    }

    void Advance(std::int64_t seconds) { now_ += seconds; }

    SearchEntry Entry(const std::u16string& keyword) const {
        SearchEntry copy;
        session_->records().search().Read([&](const SearchState& state) {
            if (const SearchEntry* e = state.Find(keyword)) copy = *e;
        });
        return copy;
    }

    int Rows() const { return results_->model()->rowCount(); }

    // Every result shown at most once.
    bool NoRowTwice() const {
        std::set<std::u16string> seen;
        for (int row = 0; row < Rows(); ++row) {
            const SearchResultRecord& r = results_->model()->result(row);
            if (!seen.insert(r.torrent + u'\n' + r.link).second) return false;
        }
        return true;
    }

    // The row of the search; invalid when none shows it.
    QModelIndex RowOf(const QString& keyword) const {
        const QAbstractItemModel* model = pane_->searchList()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex row = model->index(i, 0);
            if (row.data(SearchListModel::kKeywordRole).toString() == keyword) return row;
        }
        return {};
    }
    bool Selected(const QModelIndex& row) const {
        return pane_->searchList()->selectionModel()->isSelected(row);
    }

    void ClickRow(const QString& keyword) {
        const QModelIndex row = RowOf(keyword);
        QVERIFY(row.isValid());
        QTreeView* list = pane_->searchList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    }

    // Starts a search from the keyword field; the NAS's clock has not moved yet, so the pane
    // shows it running with no results.
    void StartSearch(const QString& keyword) {
        pane_->keywordField()->setText(keyword);
        pane_->searchButton()->click();
        QVERIFY(RowOf(keyword).isValid());
        QCOMPARE(pane_->currentKeyword(), keyword.toStdU16String());
        QVERIFY(Selected(RowOf(keyword)));
    }

    // Lets the search run to its end and waits until the pane shows all of it.
    void FinishSearch(const QString& keyword) {
        Advance(kAllDone);
        const std::u16string key = keyword.toStdU16String();
        QTRY_VERIFY_WITH_TIMEOUT(Entry(key).finished && Entry(key).total > 0 &&
                                     Rows() == Entry(key).total &&
                                     Entry(key).stage == SearchStage::Finished,
                                 20000);
        QVERIFY(NoRowTwice());
    }

    std::atomic<std::int64_t> now_{kStart};
    std::unique_ptr<sim::NasSimulator> sim_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;
    CTSResultDlg* results_ = nullptr;
    CTorrentSearchDlg* pane_ = nullptr;

  private slots:
    void init() {
        now_ = kStart;
        sim::SimConfig config;
        config.accounts.push_back({"alice", "pw", true, false});
        config.httpsPort = -1;
        config.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(now_.load()));
        };
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        QVERIFY2(sim_->Start(&error), error.c_str());
        session_ = std::make_unique<NasSession>();
        session_->SetConnection(Connection());
        hooks_ = std::make_unique<UiSessionHooks>();
        session_->SetMessageSink(hooks_.get());
        session_->SetRequestWaiter(&UiRequestWaiter::ForApplication());
        QVERIFY(session_->RunRequest(RequestKind::Login, {}, nullptr, true));
        session_->StartMonitor();
        testing::RecordingMessages::shown.clear();

        results_ = new CTSResultDlg(*session_, 0);
        pane_ = new CTorrentSearchDlg(*session_, 0, results_);
        pane_->SetPollInterval(20);
        // The waits end as soon as the index says so; their budget (300 looks) is a few seconds.
        pane_->SetWaitPollInterval(std::chrono::milliseconds(20));
        pane_->resize(300, 400);
        results_->resize(700, 400);
        pane_->show();
        results_->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane_));
    }

    void cleanup() {
        // A request held by a silent act would keep the monitor from stopping.
        if (sim_) sim_->ClearFailures();
        if (pane_) pane_->Shutdown();
        if (session_) session_->StopMonitor();
        delete pane_;
        delete results_;
        pane_ = nullptr;
        results_ = nullptr;
        session_.reset();
        hooks_.reset();
        if (sim_) sim_->Stop();
        sim_.reset();
    }

    // The index is polled at the pane's pace while a listed search runs, three times slower
    // while none does.
    void runningSearchShowsResultsAsTheyArriveAndNeverARowTwice() {
        QCOMPARE(pane_->pollInterval(), 20 * CTorrentSearchDlg::kIdlePollFactor);
        StartSearch(QStringLiteral("ubuntu"));
        QTRY_COMPARE(pane_->pollInterval(), 20);
        QCOMPARE(Count("torrent-search-request"), 1);
        QCOMPARE(Rows(), 0);
        QVERIFY(!pane_->CanRemoveSelected());  // still searching

        // The first sites answer: rows appear while the NAS is still searching.
        Advance(2);
        QTRY_VERIFY_WITH_TIMEOUT(Rows() > 0, 20000);
        QVERIFY(!Entry(u"ubuntu").finished);
        QVERIFY(RowOf(QStringLiteral("ubuntu"))
                    .data()
                    .toString()
                    .startsWith(QStringLiteral("ubuntu(")));
        const int early = Rows();

        // Clicking the shown row again while the search runs fetches and appends only what
        // is new.
        for (int second = 0; second < 4; ++second) {
            Advance(1);
            ClickRow(QStringLiteral("ubuntu"));
            QVERIFY(NoRowTwice());
            QTRY_VERIFY_WITH_TIMEOUT(Entry(u"ubuntu").stage != SearchStage::Requested, 20000);
        }
        QVERIFY(Rows() >= early);
        FinishSearch(QStringLiteral("ubuntu"));
        QVERIFY(pane_->CanRemoveSelected());
        QTRY_COMPARE(pane_->pollInterval(), 20 * CTorrentSearchDlg::kIdlePollFactor);
        QTRY_COMPARE(RowOf(QStringLiteral("ubuntu")).data().toString(),
                     QStringLiteral("ubuntu(%1)").arg(Entry(u"ubuntu").total));
        // The results arrived in the NAS's order.
        const SearchEntry entry = Entry(u"ubuntu");
        for (int row = 0; row < Rows(); ++row)
            QCOMPARE(results_->model()->result(row), entry.results[static_cast<size_t>(row)]);
    }

    // A fetch the session refuses (the NAS away, another wait running) gives its turn back: the
    // next poll fetches that search again.
    void aRefusedFetchIsFetchedAgainByTheNextPoll() {
        StartSearch(QStringLiteral("ubuntu"));
        Advance(2);
        QTRY_VERIFY_WITH_TIMEOUT(Rows() > 0, 20000);
        // The poll held, and no fetch under way.
        pane_->SetPollInterval(60 * 60 * 1000);
        QTRY_VERIFY_WITH_TIMEOUT(Entry(u"ubuntu").stage == SearchStage::Idle, 20000);
        sim_->ClearRequests();

        session_->SetStatus(ConnectionStatus::Unreachable);
        pane_->FetchResultsNow();
        QCOMPARE(Count("torrent-search-response"), 0);
        QCOMPARE(Entry(u"ubuntu").stage, SearchStage::Idle);

        session_->SetStatus(ConnectionStatus::Connected);
        pane_->SetPollInterval(20);
        QTRY_VERIFY_WITH_TIMEOUT(Count("torrent-search-response") > 0, 20000);
        FinishSearch(QStringLiteral("ubuntu"));
    }

    // The NAS's clock stands still: the search cannot finish, only being listed can end the wait
    // within its budget (here fifteen seconds). Its results then come in while it runs.
    void theWaitAfterStartingEndsOnceTheNasListsTheSearch() {
        pane_->SetWaitPollInterval(std::chrono::milliseconds(50));
        StartSearch(QStringLiteral("ubuntu"));
        QVERIFY(CWaitNASResponseDlg::pollCount() < CWaitNASResponseDlg::kMostPolls);
        QVERIFY(!Entry(u"ubuntu").finished);
        QVERIFY(testing::RecordingMessages::shown.empty());
        QCOMPARE(results_->shownKeyword(), std::u16string(u"ubuntu"));
        QCOMPARE(Count("torrent-search-request"), 1);

        Advance(2);  // the first sites answer
        QTRY_VERIFY_WITH_TIMEOUT(Rows() > 0, 20000);
        QVERIFY(!Entry(u"ubuntu").finished);
        QVERIFY(NoRowTwice());
        FinishSearch(QStringLiteral("ubuntu"));
    }

    // A NAS whose index stays silent never lists the search: Escape ends the wait, nothing is
    // shown, and the search turns up in the list once the index answers again.
    void givingUpTheWaitLeavesTheSearchToThePanesPoll() {
        sim_->SetFailure("torrent-search-index", sim::FailMode::Silent);
        pane_->SetWaitPollInterval(std::chrono::milliseconds(50));
        testing::ModalDriver<CWaitNASResponseDlg> driver(
            [](CWaitNASResponseDlg* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        pane_->keywordField()->setText(QStringLiteral("ubuntu"));
        pane_->searchButton()->click();
        QVERIFY(driver.handled);
        QVERIFY(CWaitNASResponseDlg::pollCount() < CWaitNASResponseDlg::kMostPolls);
        QCOMPARE(Count("torrent-search-request"), 1);
        QVERIFY(pane_->currentKeyword().empty());
        QVERIFY(testing::RecordingMessages::shown.empty());

        sim_->ClearFailures();
        QTRY_VERIFY_WITH_TIMEOUT(RowOf(QStringLiteral("ubuntu")).isValid(), 20000);
        const int polls = Count("torrent-search-index");
        QTRY_VERIFY_WITH_TIMEOUT(Count("torrent-search-index") >= polls + 2, 20000);
        QVERIFY(!Selected(RowOf(QStringLiteral("ubuntu"))));
        QVERIFY(pane_->currentKeyword().empty());
        QVERIFY(testing::RecordingMessages::shown.empty());
    }

    void startingAKeywordAlreadyListedSendsNothing() {
        StartSearch(QStringLiteral("ubuntu"));
        StartSearch(QStringLiteral("debian"));
        sim_->ClearRequests();
        pane_->keywordField()->setText(QStringLiteral("ubuntu"));
        pane_->searchButton()->click();
        QCOMPARE(Count("torrent-search-request"), 0);
        QCOMPARE(pane_->currentKeyword(), std::u16string(u"debian"));
        QVERIFY(Selected(RowOf(QStringLiteral("debian"))));
        QVERIFY(testing::RecordingMessages::shown.empty());
    }

    void keywordWithParenthesisShowsItsResults() {
        const QString keyword = QStringLiteral("linux (iso) 2024");
        StartSearch(keyword);
        FinishSearch(keyword);
        QVERIFY(Rows() > 0);
        // Another search shown and this one again: found by its keyword, not by its row text.
        StartSearch(QStringLiteral("debian"));
        QCOMPARE(Rows(), 0);
        ClickRow(keyword);
        QCOMPARE(pane_->currentKeyword(), keyword.toStdU16String());
        QTRY_COMPARE(Rows(), Entry(keyword.toStdU16String()).total);
    }

    void quickTypingInTheFilterBoxSendsOneFetch() {
        StartSearch(QStringLiteral("ubuntu"));
        FinishSearch(QStringLiteral("ubuntu"));
        sim_->ClearRequests();
        QTest::keyClicks(results_->filterEdit(), QStringLiteral("disc"));
        QTRY_COMPARE_WITH_TIMEOUT(Count("torrent-search-response"), 1, 20000);
        const QUrlQuery sent(QString::fromStdString(Bodies("torrent-search-response").front()));
        QCOMPARE(sent.queryItemValue(QStringLiteral("filter")), QStringLiteral("disc"));
        // Several more polls of the index: no second fetch follows.
        const int polls = Count("torrent-search-index");
        QTRY_VERIFY_WITH_TIMEOUT(Count("torrent-search-index") >= polls + 5, 20000);
        QCOMPARE(Count("torrent-search-response"), 1);
        QVERIFY(NoRowTwice());
        QCOMPARE(Rows(), static_cast<int>(Entry(u"ubuntu").results.size()));
    }

    void changingTheCategoryOfAFinishedSearchRefillsFromTheFirstResult() {
        StartSearch(QStringLiteral("ubuntu"));
        FinishSearch(QStringLiteral("ubuntu"));
        const int all = Rows();
        results_->LoadCategories();
        QComboBox* categories = results_->categoryList();
        QVERIFY(categories->count() > 1);
        QCOMPARE(Count("torrent-search-category"), 1);
        const QString chosen = categories->itemText(1);
        categories->setCurrentIndex(1);
        emit categories->activated(1);
        QTRY_VERIFY_WITH_TIMEOUT(Rows() > 0 &&
                                     Entry(u"ubuntu").category == chosen.toStdU16String() &&
                                     Rows() == static_cast<int>(Entry(u"ubuntu").results.size()),
                                 20000);
        const SearchEntry filtered = Entry(u"ubuntu");
        QCOMPARE(results_->model()->result(0), filtered.results.front());
        for (int row = 0; row < Rows(); ++row)
            QCOMPARE(QString::fromStdU16String(results_->model()->result(row).category), chosen);
        QVERIFY(NoRowTwice());

        // Back to all categories: the whole list again, each result once; the names were read
        // only once for this search.
        results_->LoadCategories();
        categories->setCurrentIndex(0);
        emit categories->activated(0);
        QTRY_COMPARE_WITH_TIMEOUT(Rows(), all, 20000);
        QVERIFY(NoRowTwice());
        QCOMPARE(Count("torrent-search-category"), 1);
    }

    void searchDroppedOnTheNasLeavesTheListAndClearsItsResults() {
        StartSearch(QStringLiteral("ubuntu"));
        StartSearch(QStringLiteral("debian"));
        FinishSearch(QStringLiteral("debian"));
        QVERIFY(Rows() > 0);
        // Another client removes the shown search.
        NasSession other;
        other.SetConnection(Connection());
        QVERIFY(other.RunRequest(RequestKind::Login, {}, nullptr, false));
        QVERIFY(
            other.RunRequest(RequestKind::SearchDelete, args::Search{u"debian"}, nullptr, false));
        QTRY_VERIFY_WITH_TIMEOUT(!RowOf(QStringLiteral("debian")).isValid(), 20000);
        QCOMPARE(Rows(), 0);
        QVERIFY(pane_->currentKeyword().empty());
        QVERIFY(RowOf(QStringLiteral("ubuntu")).isValid());
        QCOMPARE(pane_->searchList()->model()->rowCount(), 1);
    }

    void downloadReadsThePreferencesAndHandsTheTorrentToTheNas() {
        StartSearch(QStringLiteral("ubuntu"));
        FinishSearch(QStringLiteral("ubuntu"));
        QVERIFY(!results_->downloadButton()->isEnabled());
        results_->resultList()->selectRow(0);
        QVERIFY(results_->downloadButton()->isEnabled());
        sim_->ClearRequests();
        testing::ModalDriver<CTaskContentAskDlg> driver(
            [](CTaskContentAskDlg* dialog) { dialog->okButton()->click(); });
        results_->downloadButton()->click();
        std::vector<std::string> acts;
        for (const sim::LoggedRequest& r : sim_->Requests()) {
            if (r.act != "torrent-search-index") acts.push_back(r.act);
        }
        QVERIFY(!acts.empty());
        QCOMPARE(acts.front(), std::string("get-pref"));
        QVERIFY(Count("torrent-add") + Count("torrent-add-url") >= 1);
        QVERIFY(testing::RecordingMessages::shown.empty());
    }

    void removeWaitsForTheEndOfTheSearch() {
        StartSearch(QStringLiteral("ubuntu"));
        pane_->RemoveSelected();  // not finished: nothing is asked or sent
        QCOMPARE(Count("torrent-search-delete"), 0);
        QVERIFY(testing::RecordingMessages::shown.empty());
        FinishSearch(QStringLiteral("ubuntu"));
        pane_->RemoveSelected();
        QCOMPARE(testing::RecordingMessages::shown, std::vector<int>{121});
        QCOMPARE(Count("torrent-search-delete"), 1);
        QTRY_VERIFY(!RowOf(QStringLiteral("ubuntu")).isValid());
        QCOMPARE(Rows(), 0);
        QVERIFY(pane_->currentKeyword().empty());
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    QTemporaryDir home;
    tandrel::testing::PrepareEnvironment(home.path());
    tandrel::COrnellApp app(argc, argv);
    tandrel::testing::InstallRecordingMessages();
    tandrel::SearchPanesSimTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_panes_sim_test.moc"
