#pragma once
// The search pane of a NAS page: a keyword field, and the list of the searches the NAS runs or
// has run. Every second it polls the NAS's search index and fetches new results of the shown
// search, which the results pane appends; only what is new is appended.

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "api/families/notifications.h"
#include "api/families/search_fetch_turn.h"
#include "ui/toolkit/base_pane.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace tandrel {

class CEditExt;
class CTSResultDlg;
class NasSession;
class ShownPoll;
class RequestScope;
class SearchListModel;

class CTorrentSearchDlg : public CBasePane {
    Q_OBJECT

  public:
    static constexpr int kPollIntervalMs = 1000;
    // While no listed search runs, only a search started elsewhere can change the list.
    static constexpr int kIdlePollFactor = 3;

    CTorrentSearchDlg(NasSession& session, int nasIndex, CTSResultDlg* results,
                      QWidget* parent = nullptr);
    ~CTorrentSearchDlg() override;

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }
    int nasIndex() const { return nasIndex_; }
    // The page is closing: polling stops and notices of requests still running are dropped.
    void Shutdown();

    // The header strip lines up with the Downloads panel's toolbar row.
    void SetStripHeight(int height);
    int stripHeight() const { return stripHeight_; }

    // Starts a search for the keyword field's text (button, Enter).
    void StartSearch();
    // Shows the selected search's results (row click, selection change).
    void SelectSearch();
    // Fetches the shown search's results now, when there is something to fetch.
    void FetchResultsNow();
    // Appends the shown search's results that arrived since the last call.
    void ApplyResults();
    // Removes the selected search from the NAS, after asking.
    void RemoveSelected();
    // Whether the selected search may be removed (it has finished).
    bool CanRemoveSelected() const;

    // Tests: a shorter poll, and a shorter look-again interval of the waits after starting and
    // removing a search.
    void SetPollInterval(int milliseconds);
    // The pace of the poll now: every second while a listed search runs, slower otherwise.
    int pollInterval() const { return timer_.interval(); }
    void SetWaitPollInterval(std::chrono::milliseconds interval) { waitPoll_ = interval; }

    CEditExt* keywordField() const { return keyword_; }
    QPushButton* searchButton() const { return searchButton_; }
    QTreeView* searchList() const { return list_; }
    SearchListModel* searchModel() const { return model_; }
    const std::u16string& currentKeyword() const { return currentKeyword_; }
    QString title() const;

  signals:
    // WM_SHOW_SEARCH_RESULTS: a search was selected while the results pane is hidden.
    void showResultsRequested();
    // The rows were rewritten from the session's search list.
    void rowsRefreshed();
    // Rows were appended to (or the list cleared in) the results pane.
    void resultsApplied();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Selection changes made by the pane itself (following a search, clearing a gone one) are
    // not the user choosing a search.
    class QuietSelection {
      public:
        explicit QuietSelection(CTorrentSearchDlg& pane) : pane_(pane), was_(pane.quietSelection_) {
            pane_.quietSelection_ = true;
        }
        ~QuietSelection() { pane_.quietSelection_ = was_; }
        QuietSelection(const QuietSelection&) = delete;
        QuietSelection& operator=(const QuietSelection&) = delete;

      private:
        CTorrentSearchDlg& pane_;
        bool was_;
    };

    void OnTimer();
    void OnIndexChanged(SearchIndexChange change);
    void RefreshRows();
    void UpdatePollPace();
    // The shown search's fetch turn, with what the results pane shows; none without a shown
    // search.
    std::optional<SearchFetchTurn> ShownSearchTurn();
    void ForgetShownSearch();
    void ShowContextMenu(const QPoint& pos);
    bool RunWait(int mode, const std::u16string& keyword);
    std::u16string SelectedKeyword() const;

    NasSession& session_;
    int nasIndex_;
    QPointer<CTSResultDlg> results_;
    RequestScope* scope_;
    QLabel* header_ = nullptr;
    CEditExt* keyword_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QTreeView* list_ = nullptr;
    SearchListModel* model_ = nullptr;
    bool quietSelection_ = false;
    QTimer timer_;
    // Runs the poll while the pane is on screen (its page shown, its NAS connected).
    ShownPoll* shownPoll_ = nullptr;
    int pollMs_ = kPollIntervalMs;
    std::chrono::milliseconds waitPoll_{0};  // 0: the waiting window's own
    bool waitingForIndex_ = false;           // a wait after starting or removing a search runs
    int stripHeight_ = 34;

    std::u16string currentKeyword_;
    std::size_t cursor_ = 0;  // results of the shown search already appended
    bool closing_ = false;
    bool pressedOnShown_ = false;  // the last press hit the row already shown
};

}  // namespace tandrel
