/*
 * Runs the list of searches on a NAS: keywords go out as requests, and the session's search
 * records are copied into the list model and the results pane. A timer posts index and result
 * requests, whose notices lead to RefreshRows and ApplyResults; a click or a newly started search
 * fetches directly through FetchResultsNow. currentKeyword_ names the shown search and cursor_
 * counts its results already appended, so a change of search resets both. Requests and dialogs run
 * from here can outlast the pane, so their outcome is checked before members are used again.
 */
#include "ui/search/torrent_search_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <vector>

#include "api/families/notifications.h"
#include "api/families/stage_turn.h"
#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/search/search_list_model.h"
#include "ui/search/search_texts.h"
#include "ui/search/ts_result_dlg.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/edit_ext.h"
#include "ui/toolkit/pane_header.h"
#include "ui/toolkit/shown_poll.h"
#include "ui/toolkit/trace.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kDefaultStripHeight = 34;

// The rows are copied inside the Read callback, so the model gets values of its own and nothing
// that points into the session's records. They keep the order of state.entries.
std::vector<SearchRow> ReadRows(const NasSession& session) {
    return session.records().search().Read([](const SearchState& state) {
        std::vector<SearchRow> rows;
        rows.reserve(state.entries.size());
        for (const SearchEntry& e : state.entries)
            rows.push_back({e.keyword, e.total, e.searchId, e.finished});
        return rows;
    });
}

}  // namespace

// results may be null: the fetchNow connection is then skipped, ShownSearchTurn gives no turn, and
// SelectSearch and ApplyResults return early.
CTorrentSearchDlg::CTorrentSearchDlg(NasSession& session, int nasIndex, CTSResultDlg* results,
                                     QWidget* parent)
    : CBasePane(parent),
      session_(session),
      nasIndex_(nasIndex),
      results_(results),
      scope_(new RequestScope(session, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    header_ = CreatePaneHeader(UiText(search_text::kTorrentSearch), this);
    header_->setFixedHeight(kDefaultStripHeight);
    layout->addWidget(header_);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    keyword_ = new CEditExt(this);
    searchButton_ = new QPushButton(UiText(search_text::kSearch), this);
    searchButton_->setDefault(true);
    row->addWidget(keyword_, 1);
    row->addWidget(searchButton_);
    body->addLayout(row);
    model_ = new SearchListModel(style()->standardIcon(QStyle::SP_BrowserReload),
                                 style()->standardIcon(QStyle::SP_DialogApplyButton), this);
    list_ = new QTreeView(this);
    list_->setModel(model_);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    // Rows of one height: the view then finds a row's place at once, not by adding up the
    // heights above it (seconds for a change near the end of 100,000 rows).
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    body->addWidget(list_, 1);
    layout->addLayout(body, 1);

    connect(scope_, &RequestScope::searchIndexChanged, this, &CTorrentSearchDlg::OnIndexChanged);
    // The notice brings no rows with it; ApplyResults takes them from the session's records.
    connect(scope_, &RequestScope::searchResultsReady, this, [this] {
        if (!closing_) ApplyResults();
    });
    connect(searchButton_, &QPushButton::clicked, this, &CTorrentSearchDlg::StartSearch);
    connect(keyword_, &CEditExt::editEnter, this, &CTorrentSearchDlg::StartSearch);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The pane moves the selection itself when it follows a search or clears a gone one;
        // without this test such a move would fetch again.
        if (quietSelection_) return;
        SelectSearch();
        FetchResultsNow();
    });
    // A click on the row already shown fetches what is new; a click that selects another row
    // was handled by the selection change.
    list_->viewport()->installEventFilter(this);
    // The comparison is made at the press, in eventFilter. By the time clicked arrives, the
    // selection change has already made a newly chosen row the shown one, and a test made here
    // would match it too.
    connect(list_, &QAbstractItemView::clicked, this, [this] {
        if (!pressedOnShown_) return;
        pressedOnShown_ = false;
        FetchResultsNow();
    });
    connect(list_, &QWidget::customContextMenuRequested, this, &CTorrentSearchDlg::ShowContextMenu);
    if (results_)
        connect(results_, &CTSResultDlg::fetchNow, this, &CTorrentSearchDlg::FetchResultsNow);

    // Begins at the idle pace, 1000 * 3 = 3000 ms by default, until UpdatePollPace finds a search
    // running.
    timer_.setInterval(pollMs_ * kIdlePollFactor);
    shownPoll_ = new ShownPoll(this, timer_, [this] { OnTimer(); });
}

CTorrentSearchDlg::~CTorrentSearchDlg() {
    Shutdown();
}

// The destructor calls this too, so it can run a second time after the page has closed the pane.
// closing_ is set first, so that handlers entered from here on return early.
void CTorrentSearchDlg::Shutdown() {
    closing_ = true;
    shownPoll_->Stop();
    scope_->Close();
}

void CTorrentSearchDlg::SetStripHeight(int height) {
    // Zero or a negative height falls back to the default strip height.
    stripHeight_ = height > 0 ? height : kDefaultStripHeight;
    header_->setFixedHeight(stripHeight_);
}

QString CTorrentSearchDlg::title() const {
    return header_->text();
}

// Only notes where the press landed and passes the event on, so the view still selects as usual.
// Qt runs the filter installed last first, so currentKeyword_ is still the search shown before
// this press.
bool CTorrentSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex item =
            list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        pressedOnShown_ = item.isValid() && !currentKeyword_.empty() &&
                          model_->KeywordAt(item.row()) == currentKeyword_;
    }
    return CBasePane::eventFilter(watched, event);
}

// One tick makes two independent requests: the index of the searches, and the new results of the
// shown one. A refused index request doesn't hold back the results.
void CTorrentSearchDlg::OnTimer() {
    if (closing_) return;
    SessionRecords& records = session_.records();
    if (!records.indexPending()) {
        // Set before posting and taken back when Post refuses; left set, it would make later ticks
        // skip the index.
        records.SetIndexPending(true);
        if (!scope_->Post(RequestKind::SearchIndex, args::SearchIndex{currentKeyword_}))
            records.SetIndexPending(false);
    }
    // Not sent: the next tick tries again.
    if (std::optional<SearchFetchTurn> turn = ShownSearchTurn()) {
        SendOnTurn(*turn, [&] { return scope_->Post(RequestKind::SearchResponse, turn->query()); });
    }
}

// The timer and FetchResultsNow both get their turn here, so a search is asked for with the same
// filter and category either way. The last argument tells whether the results pane already shows
// this search.
std::optional<SearchFetchTurn> CTorrentSearchDlg::ShownSearchTurn() {
    CTSResultDlg* results = results_.data();
    if (closing_ || currentKeyword_.empty() || !results) return std::nullopt;
    // The response is fetched with what the results pane shows; the list is sorted locally.
    return SearchFetchTurn(
        session_.records().search(),
        args::SearchResults{currentKeyword_, results->rawFilter(), results->category(), {}, {}},
        results->shownKeyword() == currentKeyword_);
}

void CTorrentSearchDlg::OnIndexChanged(SearchIndexChange change) {
    if (closing_) return;
    // Forgetting comes before RefreshRows: with currentKeyword_ empty, the refresh doesn't look
    // for the missing search or select a row.
    if (change == SearchIndexChange::kShownSearchGone) {
        // The shown search is gone from the NAS.
        ForgetShownSearch();
        const QuietSelection quiet(*this);
        list_->clearSelection();
        list_->setCurrentIndex({});
    }
    RefreshRows();
}

void CTorrentSearchDlg::SetPollInterval(int milliseconds) {
    pollMs_ = milliseconds;
    UpdatePollPace();
}

void CTorrentSearchDlg::UpdatePollPace() {
    const bool running = waitingForIndex_ || model_->AnyRunning();
    const int interval = running ? pollMs_ : pollMs_ * kIdlePollFactor;
    // Setting the interval of a running QTimer starts its countdown again, so an unchanged pace is
    // left alone; otherwise frequent refreshes could keep putting off the tick.
    if (timer_.interval() != interval) timer_.setInterval(interval);
}

void CTorrentSearchDlg::RefreshRows() {
    // Rows move up when a search before them goes: the selection follows its search.
    const QuietSelection quiet(*this);
    model_->Merge(ReadRows(session_));
    UpdatePollPace();
    // Three cases: the shown search is listed and its row selected; it isn't listed, and the
    // selection is cleared while currentKeyword_ stays; or no search is shown, and the selection
    // is left as it is.
    const int selected = currentKeyword_.empty() ? -1 : model_->RowOf(currentKeyword_);
    if (selected >= 0) {
        list_->setCurrentIndex(model_->index(selected));
    } else if (!currentKeyword_.empty()) {
        list_->clearSelection();
    }
    emit rowsRefreshed();
}

std::u16string CTorrentSearchDlg::SelectedKeyword() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return model_->KeywordAt(rows.front().row());
}

// Rows, keyword and cursor are dropped together: a cursor kept at 50 would make the next search's
// first 50 results look already appended.
void CTorrentSearchDlg::ForgetShownSearch() {
    currentKeyword_.clear();
    cursor_ = 0;
    if (results_) results_->ClearResults();
    emit resultsApplied();
}

void CTorrentSearchDlg::SelectSearch() {
    CTSResultDlg* results = results_.data();
    if (!results) return;
    const bool anySelected = list_->selectionModel()->hasSelection();
    if (anySelected && results->isHidden()) emit showResultsRequested();
    if (!anySelected) {
        ForgetShownSearch();
        return;
    }
    const std::u16string keyword = SelectedKeyword();
    // Selecting the shown search again keeps its rows and cursor; only a different one starts from
    // nothing.
    if (keyword == currentKeyword_) return;
    currentKeyword_ = keyword;
    cursor_ = 0;
    results->ClearResults();
    struct Held {
        bool exists = false;
        std::u16string filter, category;
        SearchStage stage = SearchStage::Idle;
    };
    // What the pane needs is copied into Held, and the widgets are updated after Write has
    // returned, not from inside the callback.
    const Held held = session_.records().search().Write([&](SearchState& state) {
        Held h;
        SearchEntry* entry = state.Find(keyword);
        if (!entry) return h;
        h.exists = true;
        h.filter = entry->filter;
        h.category = entry->category;
        // Its results are there already: shown without asking the NAS again.
        if (entry->stage == SearchStage::Finished) entry->stage = SearchStage::Received;
        h.stage = entry->stage;
        return h;
    });
    // The entry can have left the records since the list was last refreshed; the results pane then
    // stays empty.
    if (!held.exists) return;
    results->ShowEntry(keyword, held.filter, held.category);
    if (held.stage == SearchStage::Received) ApplyResults();
}

// Takes the result of the request before going on, where the timer only posts one. Having no turn
// counts as busy, which leaves just a trace line.
void CTorrentSearchDlg::FetchResultsNow() {
    std::optional<SearchFetchTurn> turn = ShownSearchTurn();
    bool gone = false;
    // Refused (another wait runs, the NAS is away), failed or given up: the turn goes back and
    // the next poll asks again.
    const TurnOutcome outcome = !turn ? TurnOutcome::kBusy : SendOnTurn(*turn, [&] {
        // Override cursors stack in Qt, so each set needs its own restore; no return may come
        // between the two.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const ScopedRun fetched =
            scope_->Run(RequestKind::SearchResponse, turn->query(), nullptr, true);
        QApplication::restoreOverrideCursor();
        // Carried out of the callback because the outcome alone doesn't tell whether the pane is
        // still there. With gone set, ApplyResults must not run.
        gone = fetched.gone;
        return fetched.succeeded;
    });
    if (outcome == TurnOutcome::kBusy) qCDebug(lcTrace, "[UpdateTSResultList] No direct update.");
    if (outcome == TurnOutcome::kSent && !gone) ApplyResults();
}

// Works in two halves: under Write a Batch is filled and the entry's stage moved on, then the
// results pane is updated from that Batch. cursor_ itself changes only when a batch is applied, so
// an early return loses no rows.
void CTorrentSearchDlg::ApplyResults() {
    CTSResultDlg* results = results_.data();
    if (currentKeyword_.empty() || !results) return;
    struct Batch {
        bool exists = false;
        bool apply = false;
        bool reset = false;
        bool finished = false;
        bool filterChanged = false;
        std::vector<SearchResultRecord> results;
    };
    const bool listCleared = results->filterChanged();
    const std::u16string filter = results->rawFilter();
    const std::u16string category = results->category();
    std::size_t cursor = cursor_;
    Batch batch = session_.records().search().Write([&](SearchState& state) {
        Batch b;
        SearchEntry* entry = state.Find(currentKeyword_);
        if (!entry) return b;
        b.exists = true;
        b.finished = entry->finished;
        // Only a Received entry has rows to hand over. For other stages exists and finished are
        // still reported, so a search that ends without new rows is marked finished in the pane.
        if (entry->stage != SearchStage::Received) return b;
        b.apply = true;
        entry->stage = SearchStage::Applying;
        // A list cleared here, or a chain the reply started afresh, is shown from its start.
        b.reset = listCleared || entry->resultsReset || cursor > entry->results.size();
        if (b.reset) cursor = 0;
        // With the cursor at 40 and 100 results, rows 40 to 99 are copied and the cursor becomes
        // 100. Had the list shrunk to 30, the cursor would lie past its end, so the reset above
        // makes it 0 and all 30 are copied.
        b.results.assign(entry->results.begin() + static_cast<std::ptrdiff_t>(cursor),
                         entry->results.end());
        cursor = entry->results.size();
        // True when the entry's filter or category differs from the pane's. The rows are still
        // shown, but the flag makes the next applied batch start the list afresh.
        b.filterChanged = entry->filter != filter || entry->category != category;
        entry->stage = NextSearchStage(entry->stage, entry->finished);
        return b;
    });
    if (!batch.exists) return;
    results->SetShownKeyword(currentKeyword_);
    if (!batch.apply) {
        if (batch.finished) results->SetFinished(true);
        return;
    }
    if (batch.reset) results->ClearResults();
    // ClearResults forgets which search is shown; this one is.
    results->SetShownKeyword(currentKeyword_);
    results->AppendResults(std::move(batch.results));
    cursor_ = cursor;
    if (batch.filterChanged) qCDebug(lcTrace, "[Need update again]");
    results->SetFilterChanged(batch.filterChanged);
    results->SetFinished(batch.finished);
    emit resultsApplied();
}

bool CTorrentSearchDlg::RunWait(int mode, const std::u16string& keyword) {
    CWaitNASResponseDlg wait(session_, mode, QString::fromStdU16String(keyword), this);
    if (waitPoll_.count() > 0) wait.SetPollInterval(waitPoll_);
    // The wait ends with what the index says: it is asked now and then at the running pace.
    waitingForIndex_ = true;
    UpdatePollPace();
    // Asks for the index at once instead of after a full poll interval.
    OnTimer();
    const RequestScope::Life alive = scope_->life();
    const bool ended = wait.exec() == QDialog::Accepted;
    if (!alive) return false;
    waitingForIndex_ = false;
    UpdatePollPace();
    return ended;
}

void CTorrentSearchDlg::StartSearch() {
    if (closing_) return;
    const std::u16string keyword = keyword_->text().toStdU16String();
    if (keyword.empty()) return;
    // A keyword already in the records isn't started again; its text stays in the field.
    const bool known = session_.records().search().Read(
        [&](const SearchState& state) { return state.Find(keyword) != nullptr; });
    if (known) return;
    const ScopedRun started =
        scope_->Run(RequestKind::SearchRequest, args::Search{keyword}, nullptr, true);
    if (started.gone || !started) return;
    keyword_->clear();
    // False also when the pane went meanwhile.
    if (!RunWait(CWaitNASResponseDlg::kSearchWait, keyword)) return;
    // The model holds only what was last merged, so it is brought up to date before RowOf looks
    // for the new search.
    RefreshRows();
    const int found = model_->RowOf(keyword);
    if (found < 0) {
        // Nothing to show for it: the keyword goes back into its field to be tried again.
        keyword_->setText(QString::fromStdU16String(keyword));
        if (COrnellApp* app = COrnellApp::instance()) {
            app->ShowMessage(search_text::kCannotSearch, UiText(search_text::kCannotSearch),
                             AppMessage::Icon::kError, QString(), this);
        }
        return;
    }
    if (results_) results_->ClearFilterAndCategory();
    {
        // Selected quietly, then opened by the two calls below; the selection handler makes the
        // same two calls, and the fetch would run twice.
        const QuietSelection quiet(*this);
        list_->setCurrentIndex(model_->index(found));
    }
    SelectSearch();
    FetchResultsNow();
}

// False for no selection, for a search no longer in the records and for one still running.
// RemoveSelected tests it again because the records can change while the menu is open.
bool CTorrentSearchDlg::CanRemoveSelected() const {
    const std::u16string keyword = SelectedKeyword();
    if (keyword.empty()) return false;
    return session_.records().search().Read([&](const SearchState& state) {
        const SearchEntry* entry = state.Find(keyword);
        return entry != nullptr && entry->finished;
    });
}

void CTorrentSearchDlg::ShowContextMenu(const QPoint& pos) {
    if (!results_ || !list_->indexAt(pos).isValid() || SelectedKeyword().empty()) return;
    QMenu menu(this);
    QAction* remove = menu.addAction(UiText(search_text::kRemove));
    remove->setEnabled(CanRemoveSelected());
    connect(remove, &QAction::triggered, this, &CTorrentSearchDlg::RemoveSelected);
    menu.exec(list_->viewport()->mapToGlobal(pos));
}

void CTorrentSearchDlg::RemoveSelected() {
    if (closing_ || !CanRemoveSelected()) return;
    // Taken before the question is asked, so the search deleted is the one named in it even if the
    // selection moves meanwhile.
    const std::u16string keyword = SelectedKeyword();
    COrnellApp* app = COrnellApp::instance();
    const QString question = UiText(search_text::kAskRemove)
                                 .replace(QStringLiteral("%s"), QString::fromStdU16String(keyword));
    if (!app || !app->Ask(search_text::kAskRemove, question, AppMessage::Icon::kQuestion,
                          AskButtons::kOkCancel, UiText(search_text::kRemove), this))
        return;
    const ScopedRun removed =
        scope_->Run(RequestKind::SearchDelete, args::Search{keyword}, nullptr, true);
    if (removed.gone || !removed) return;
    keyword_->clear();
    if (!RunWait(CWaitNASResponseDlg::kSearchWaitAgain, keyword)) return;
    // The order matters: with currentKeyword_ emptied first, RefreshRows picks no row of its own,
    // and SelectSearch opens whichever row the view still has selected. With none selected the
    // results pane stays empty.
    ForgetShownSearch();
    RefreshRows();
    SelectSearch();
}

}  // namespace tandrel
