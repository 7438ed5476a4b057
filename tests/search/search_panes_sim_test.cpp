// The search pane and its results pane against the simulated NAS. The NAS's clock stands still
// until a test moves it, so a search gathers its results exactly when the test says.

#include <QCheckBox>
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

#include "api/bodies/pref_bodies.h"
#include "api/families/pref_records.h"
#include "api/session/connection_status.h"
#include "api/session/nas_session.h"
#include "core/text/text_codec.h"
#include "sim/nas_simulator.h"
#include "tests/downloads/downloads_test_support.h"
#include "tests/mainframe/modal_driver.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/prefs/prefer_sheet.h"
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
    // Seconds since the epoch. The exact moment does not matter; it only has to be the same for
    // every test.
    static constexpr std::int64_t kStart = 1700000000;
    // Long past the end of any simulated search.
    static constexpr std::int64_t kAllDone = 120;

    // Used for the panes' session and again for a second client, which logs in with the same
    // account.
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

    // Gives the query when the body is empty, so the caller need not know which of the two an act
    // uses.
    std::vector<std::string> Bodies(const std::string& act) const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : sim_->Requests()) {
            if (r.act == act) bodies.push_back(r.body.empty() ? r.query : r.body);
        }
        return bodies;
    }

    // Moves only the simulated clock. The panes notice nothing until their next request.
    void Advance(std::int64_t seconds) { now_ += seconds; }

    // Copies the entry inside Read, where the state is at hand, and returns a default one when the
    // keyword is not listed.
    SearchEntry Entry(const std::u16string& keyword) const {
        SearchEntry copy;
        session_->records().search().Read([&](const SearchState& state) {
            if (const SearchEntry* e = state.Find(keyword)) copy = *e;
        });
        return copy;
    }

    // What the NAS itself lists of a search now, asked by a second client.
    struct Listed {
        std::int64_t total = -1;
        bool finished = false;
    };
    Listed OnTheNas(const std::u16string& keyword) {
        if (!observer_) {
            observer_ = std::make_unique<NasSession>();
            observer_->SetConnection(Connection());
            if (!observer_->RunRequest(RequestKind::Login, {}, nullptr, false)) return {};
        }
        if (!observer_->RunRequest(RequestKind::SearchIndex, args::SearchIndex{}, nullptr, false))
            return {};
        Listed listed;
        observer_->records().search().Read([&](const SearchState& state) {
            if (const SearchEntry* e = state.Find(keyword)) listed = {e->total, e->finished};
        });
        return listed;
    }

    int Rows() const { return results_->model()->rowCount(); }

    // Every result shown at most once.
    bool NoRowTwice() const {
        std::set<std::u16string> seen;
        for (int row = 0; row < Rows(); ++row) {
            const SearchResultRecord& r = results_->model()->result(row);
            // The line break keeps the two parts apart: without it "ab" with "c" and "a" with "bc"
            // would count as the same result.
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
        // Both sides must agree: the session's entry is finished and the pane shows as many rows
        // as its total. The check for a total above zero keeps an entry that has no results yet
        // from passing with 0 equal to 0.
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
    std::unique_ptr<NasSession> observer_;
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
        observer_.reset();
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

        // The sites answer one after the other: second by second the pane shows exactly what
        // the NAS has gathered so far, while the NAS still searches. Clicking the shown row
        // fetches and appends only what is new.
        int grewWhileRunning = 0;
        int shown = 0;
        for (int second = 1;; ++second) {
            QVERIFY2(second < 60, "the search never finished");
            Advance(1);
            const Listed nas = OnTheNas(u"ubuntu");
            QVERIFY(nas.total >= 0);
            if (nas.finished) break;
            ClickRow(QStringLiteral("ubuntu"));
            QTRY_COMPARE_WITH_TIMEOUT(Rows(), static_cast<int>(nas.total), 20000);
            QVERIFY(NoRowTwice());
            QVERIFY(!Entry(u"ubuntu").finished);
            QVERIFY(!pane_->CanRemoveSelected());
            if (Rows() > shown) ++grewWhileRunning;
            shown = Rows();
        }
        QVERIFY(RowOf(QStringLiteral("ubuntu")).data().toString().startsWith(QStringLiteral("ubuntu(")));
        // More than one batch appended before the end: the list grew while the search ran.
        QVERIFY2(grewWhileRunning >= 2, QByteArray::number(grewWhileRunning).constData());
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
        // The row text ends in a count in parentheses, so cutting it at the first one would leave
        // "linux " for this keyword.
        const QString keyword = QStringLiteral("linux (iso) 2024");
        StartSearch(keyword);
        FinishSearch(keyword);
        QVERIFY(Rows() > 0);
        // Another search shown and this one again: found by its keyword, not by its row text.
        StartSearch(QStringLiteral("debian"));
        // This search began after the clock was advanced, and the clock has stood still since, so
        // it has no results yet.
        QCOMPARE(Rows(), 0);
        ClickRow(keyword);
        QCOMPARE(pane_->currentKeyword(), keyword.toStdU16String());
        QTRY_COMPARE(Rows(), Entry(keyword.toStdU16String()).total);
    }

    void quickTypingInTheFilterBoxSendsOneFetch() {
        StartSearch(QStringLiteral("ubuntu"));
        FinishSearch(QStringLiteral("ubuntu"));
        sim_->ClearRequests();
        // Four key presses in quick succession must give one request that carries the whole word,
        // not one for each letter.
        QTest::keyClicks(results_->filterEdit(), QStringLiteral("disc"));
        QTRY_COMPARE_WITH_TIMEOUT(Count("torrent-search-response"), 1, 20000);
        const QUrlQuery sent(QString::fromStdString(Bodies("torrent-search-response").front()));
        QCOMPARE(sent.queryItemValue(QStringLiteral("filter")), QStringLiteral("disc"));
        // Several more polls of the index: no second fetch follows.
        const int polls = Count("torrent-search-index");
        // Five more polls serve as a measure of time: a late second fetch would have gone out by
        // then.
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
        // QComboBox emits activated only when a user picks an entry, not for setCurrentIndex, so
        // the test emits it itself.
        emit categories->activated(1);
        // The category is part of the condition because the old rows already match the old
        // results. Without it the wait could end before the filtered list arrives.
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
        // Compared with the number of rows before the category was chosen, so a list that kept
        // only the filtered part would fail.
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

    // The default folder comes from the NAS's preferences; the result's torrent URL goes to the
    // NAS, and the content dialog adds the task with what it shows.
    void downloadReadsThePreferencesAndHandsTheTorrentToTheNas() {
        PreferencesRecord prefs;
        QVERIFY(session_->RunRequest(RequestKind::GetPref, {}, &prefs, false));
        QVERIFY(prefs.prefs.defaultFolder != u"/Multimedia");
        prefs.prefs.defaultFolder = u"/Multimedia";
        QVERIFY(session_->RunRequest(RequestKind::SetPref, args::Text{SetPrefBody(prefs.prefs)},
                                     nullptr, false));
        StartSearch(QStringLiteral("ubuntu"));
        FinishSearch(QStringLiteral("ubuntu"));
        QVERIFY(!results_->downloadButton()->isEnabled());
        results_->resultList()->selectRow(1);
        QVERIFY(results_->downloadButton()->isEnabled());
        const std::u16string torrentUrl = results_->model()->result(1).torrent;
        QVERIFY(!torrentUrl.empty());
        sim_->ClearRequests();

        QString folderShown;
        std::u16string composed;
        bool added = false;
        testing::ModalDriver<CTaskContentAskDlg> driver([&](CTaskContentAskDlg* dialog) {
            folderShown = dialog->folderEdit()->text();
            // Something only the dialog would send: the task goes on top of the queue.
            dialog->topOfQueueBox()->setChecked(true);
            composed = dialog->ComposeBody();
            dialog->okButton()->click();
            added = dialog->result() == QDialog::Accepted;
            if (dialog->isVisible()) dialog->reject();  // refused: the dialog stays open
        });
        results_->downloadButton()->click();
        QVERIFY(driver.handled);
        QVERIFY(added);
        QCOMPARE(folderShown, QStringLiteral("/Multimedia"));

        std::vector<std::string> acts;
        for (const sim::LoggedRequest& r : sim_->Requests()) {
            if (r.act.rfind("torrent-search-", 0) != 0) acts.push_back(r.act);
        }
        QCOMPARE(acts, (std::vector<std::string>{"get-pref", "torrent-add-url", "torrent-add"}));
        const QUrlQuery handed(QString::fromStdString(Bodies("torrent-add-url").front()));
        QCOMPARE(handed.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
                 QString::fromStdU16String(torrentUrl));
        // What reached the NAS is the dialog's body, with the folder it showed.
        const std::string sent = Bodies("torrent-add").front();
        QCOMPARE(sent, ToUtf8(composed));
        const QUrlQuery add(QString::fromStdString(sent));
        QCOMPARE(add.queryItemValue(QStringLiteral("download_dir"), QUrl::FullyDecoded),
                 QStringLiteral("/Multimedia"));
        QCOMPARE(add.queryItemValue(QStringLiteral("enable_top_queue")), QStringLiteral("true"));
        QVERIFY(!add.queryItemValue(QStringLiteral("torrent")).isEmpty());
        QVERIFY(testing::RecordingMessages::shown.empty());
    }

    // The preferences refused while the schedule and the engines are read: message 283 and no
    // sheet, which would otherwise send zeros and blank folders on OK.
    void preferencesRefusedShowTheirMessageAndNoSheet() {
        sim_->SetFailure("get-pref", sim::FailMode::Fail);
        bool sheetShown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* sheet = modal ? modal->findChild<CPreferSheet*>() : nullptr;
            if (!sheet) return;
            sheetShown = true;
            if (QDialog* dialog = sheet->modalDialog()) dialog->reject();
        });
        closer.start(20);
        results_->preferencesButton()->click();
        QVERIFY(!sheetShown);
        QCOMPARE(Count("torrent-scheduler-get"), 1);
        QCOMPARE(testing::RecordingMessages::shown, std::vector<int>{283});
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

    // A search the NAS refuses, or takes and then never lists within the wait's budget: 269,
    // nothing listed or shown, and the keyword stays in its field so that Search tries again.
    void aSearchTheNasDoesNotStartSaysSoAndKeepsTheKeyword_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("waits");
        QTest::newRow("refused") << static_cast<int>(sim::FailMode::Fail) << false;
        QTest::newRow("refused, no success member")
            << static_cast<int>(sim::FailMode::NoSuccessMember) << false;
        QTest::newRow("never listed") << static_cast<int>(sim::FailMode::EmptySuccess) << true;
    }
    void aSearchTheNasDoesNotStartSaysSoAndKeepsTheKeyword() {
        QFETCH(int, mode);
        QFETCH(bool, waits);
        sim_->SetFailure("torrent-search-request", static_cast<sim::FailMode>(mode));
        pane_->SetWaitPollInterval(std::chrono::milliseconds(5));
        bool waited = false;
        testing::ModalDriver<CWaitNASResponseDlg> driver(
            [&waited](CWaitNASResponseDlg*) { waited = true; });
        pane_->keywordField()->setText(QStringLiteral("ubuntu"));
        pane_->searchButton()->click();
        QCOMPARE(Count("torrent-search-request"), 1);
        QCOMPARE(testing::RecordingMessages::shown, std::vector<int>{269});
        QCOMPARE(waited, waits);
        if (waits) QCOMPARE(CWaitNASResponseDlg::pollCount(), CWaitNASResponseDlg::kMostPolls);
        QCOMPARE(pane_->keywordField()->text(), QStringLiteral("ubuntu"));
        QCOMPARE(pane_->searchList()->model()->rowCount(), 0);
        QVERIFY(pane_->currentKeyword().empty());
        QCOMPARE(Rows(), 0);
        QCOMPARE(session_->status(), ConnectionStatus::Connected);

        // Search again, the NAS takes it now.
        sim_->ClearFailures();
        pane_->searchButton()->click();
        QCOMPARE(Count("torrent-search-request"), 2);
        QVERIFY(RowOf(QStringLiteral("ubuntu")).isValid());
        QVERIFY(Selected(RowOf(QStringLiteral("ubuntu"))));
        QCOMPARE(pane_->currentKeyword(), std::u16string(u"ubuntu"));
        QVERIFY(pane_->keywordField()->text().isEmpty());
        QCOMPARE(testing::RecordingMessages::shown, std::vector<int>{269});
        FinishSearch(QStringLiteral("ubuntu"));
    }

    // A removal the NAS refuses: 270, no wait, and the search stays listed and shown; asked
    // again, it goes.
    void aRemovalTheNasRefusesLeavesTheSearchShown() {
        StartSearch(QStringLiteral("ubuntu"));
        FinishSearch(QStringLiteral("ubuntu"));
        const int rows = Rows();
        sim_->SetFailure("torrent-search-delete", sim::FailMode::Fail);
        bool waited = false;
        testing::ModalDriver<CWaitNASResponseDlg> driver(
            [&waited](CWaitNASResponseDlg*) { waited = true; });
        pane_->RemoveSelected();
        QCOMPARE(testing::RecordingMessages::shown, (std::vector<int>{121, 270}));
        QCOMPARE(Count("torrent-search-delete"), 1);
        QVERIFY(!waited);
        // Several polls later it is still there, selected, with its results.
        const int polls = Count("torrent-search-index");
        QTRY_VERIFY_WITH_TIMEOUT(Count("torrent-search-index") >= polls + 3, 20000);
        QVERIFY(RowOf(QStringLiteral("ubuntu")).isValid());
        QVERIFY(Selected(RowOf(QStringLiteral("ubuntu"))));
        QCOMPARE(pane_->currentKeyword(), std::u16string(u"ubuntu"));
        QCOMPARE(Rows(), rows);
        QVERIFY(NoRowTwice());
        QVERIFY(pane_->CanRemoveSelected());

        sim_->ClearFailures();
        pane_->RemoveSelected();
        QCOMPARE(testing::RecordingMessages::shown, (std::vector<int>{121, 270, 121}));
        QTRY_VERIFY(!RowOf(QStringLiteral("ubuntu")).isValid());
        QCOMPARE(Rows(), 0);
        QVERIFY(pane_->currentKeyword().empty());
    }

    // Download needs the default folder: without the preferences nothing is handed to the NAS
    // and no content dialog opens. A refusal says 252; a lost session says that, once.
    void downloadWithoutThePreferencesAddsNothing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<std::vector<int>>("messages");
        QTest::newRow("refused") << static_cast<int>(sim::FailMode::Fail) << std::vector<int>{252};
        QTest::newRow("session lost")
            << static_cast<int>(sim::FailMode::SessionExpired)
            << std::vector<int>{ConnectionMessageId(ConnectionStatus::SessionLost)};
    }
    void downloadWithoutThePreferencesAddsNothing() {
        QFETCH(int, mode);
        QFETCH(std::vector<int>, messages);
        StartSearch(QStringLiteral("ubuntu"));
        FinishSearch(QStringLiteral("ubuntu"));
        results_->resultList()->selectRow(0);
        sim_->ClearRequests();
        sim_->SetFailure("get-pref", static_cast<sim::FailMode>(mode));
        testing::ModalDriver<CTaskContentAskDlg> driver(
            [](CTaskContentAskDlg* dialog) { dialog->reject(); });
        results_->downloadButton()->click();
        QCOMPARE(Count("get-pref"), 1);
        QCOMPARE(Count("torrent-add-url"), 0);
        QCOMPARE(Count("torrent-add"), 0);
        QCOMPARE(Count("torrent-upload"), 0);
        QVERIFY(!driver.handled);
        QCOMPARE(testing::RecordingMessages::shown, messages);
        QCOMPARE(Rows(), static_cast<int>(Entry(u"ubuntu").results.size()));
    }

    // Index or results reads that fail while a search runs: nothing is shown, nothing breaks,
    // the pane keeps asking at its pace, and a failed fetch gives its turn back; once the NAS
    // answers again the pane catches up, each result once.
    void failedIndexOrResultReadsKeepThePanePolling_data() {
        QTest::addColumn<QString>("act");
        QTest::addColumn<int>("mode");
        const auto fail = static_cast<int>(sim::FailMode::Fail);
        const auto noSuccess = static_cast<int>(sim::FailMode::NoSuccessMember);
        QTest::newRow("index refused") << QStringLiteral("torrent-search-index") << fail;
        QTest::newRow("index without success")
            << QStringLiteral("torrent-search-index") << noSuccess;
        QTest::newRow("results refused") << QStringLiteral("torrent-search-response") << fail;
        QTest::newRow("results without success")
            << QStringLiteral("torrent-search-response") << noSuccess;
    }
    void failedIndexOrResultReadsKeepThePanePolling() {
        QFETCH(QString, act);
        QFETCH(int, mode);
        const std::string failing = act.toStdString();
        StartSearch(QStringLiteral("ubuntu"));
        Advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(Rows() > 0, 20000);
        const int before = Rows();

        sim_->SetFailure(failing, static_cast<sim::FailMode>(mode));
        QTRY_VERIFY_WITH_TIMEOUT(
            !session_->records().indexPending() && Entry(u"ubuntu").stage == SearchStage::Idle,
            20000);
        sim_->ClearRequests();
        Advance(2);  // more results on the NAS, none of them read while the act fails
        // The failing act is asked again and again: its turn keeps coming back.
        QTRY_VERIFY_WITH_TIMEOUT(Count(failing) >= 5, 20000);
        QVERIFY(testing::RecordingMessages::shown.empty());
        QCOMPARE(session_->status(), ConnectionStatus::Connected);
        QVERIFY(Selected(RowOf(QStringLiteral("ubuntu"))));
        QCOMPARE(pane_->currentKeyword(), std::u16string(u"ubuntu"));
        QVERIFY(Rows() >= before);
        QVERIFY(NoRowTwice());

        // A direct fetch (a click on the shown row) leaves the turn free too, failed or not.
        pane_->SetPollInterval(60 * 60 * 1000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !session_->records().indexPending() && Entry(u"ubuntu").stage == SearchStage::Idle,
            20000);
        const int fetches = Count("torrent-search-response");
        pane_->FetchResultsNow();
        QCOMPARE(Count("torrent-search-response"), fetches + 1);
        QCOMPARE(Entry(u"ubuntu").stage, SearchStage::Idle);
        QVERIFY(testing::RecordingMessages::shown.empty());

        sim_->ClearFailures();
        pane_->SetPollInterval(20);
        FinishSearch(QStringLiteral("ubuntu"));
        QVERIFY(testing::RecordingMessages::shown.empty());
    }
};

}  // namespace tandrel

// The temporary home is prepared before the application is built and, declared first, is removed
// after it. The recording of messages is in place before the first test, so no message box waits
// for a user.
int main(int argc, char** argv) {
    QTemporaryDir home;
    tandrel::testing::PrepareEnvironment(home.path());
    tandrel::COrnellApp app(argc, argv);
    tandrel::testing::InstallRecordingMessages();
    tandrel::SearchPanesSimTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_panes_sim_test.moc"
