#pragma once
// The Downloads panel of a NAS page: the live task list of its NAS with the toolbar, the
// category counts, the search filter and the totals line.

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/families/notifications.h"
#include "api/families/speed_log.h"
#include "api/request/request_args.h"
#include "ui/adding/dropped_items.h"
#include "ui/downloads/finish_watcher.h"
#include "ui/downloads/task_category.h"
#include "ui/downloads/task_list_model.h"
#include "ui/toolkit/base_pane.h"

class QLabel;
class QMenu;

namespace tandrel {

enum class RequestKind : int;

class CBaseButton;
class CEditBtnDlg;
class CInfoDlg;
class CTListCtrl;
class ImageTable;
class NasSession;
struct ScopedRun;
class TaskNotifier;
class ToolbarStrip;
class RequestScope;

class CTorrentOptDlg : public CBasePane {
    Q_OBJECT

  public:
    // The toolbar buttons, left to right.
    enum class Tool { Add, Remove, Start, Pause, Up, Down, Preferences };
    static constexpr int kToolCount = 7;
    static constexpr int kPollIntervalMs = 3000;

    // `details`: the page's details host, told which task to show.
    CTorrentOptDlg(NasSession& session, int nasIndex, CInfoDlg* details, QWidget* parent = nullptr);
    ~CTorrentOptDlg() override;

    void SetNasIndex(int nasIndex);
    int nasIndex() const { return nasIndex_; }
    NasSession& session() { return session_; }

    // Height of the toolbar row; the other panes of the page give their header strips this height.
    int ToolbarHeight() const;

    // Refreshes the task list now (lParam 2 also drops the details selection).
    void DirectUpdate(TaskListChange change = TaskListChange::kInPlace);
    // The page's login went through: the list is asked for at once, not at the next poll.
    void OnLoggedIn();

    // The page is closing: polling stops and notices of requests still running are dropped.
    void Shutdown();

    // Where posted task-list requests report.
    RequestScope* requestScope() const { return scope_; }

    // The category pane chose a category (WM_SET_CATEGORY): the rows are rebuilt from the list
    // the session holds; nothing is fetched.
    void SetCategory(int category);
    TaskCategory category() const { return category_; }

    // Remove, Start and Pause; Up and Down too while the list is in the NAS's queue order.
    void EnableTaskButtons(bool enable);

    // Merges the session's task list into the rows (also the category counts and totals).
    // `unlessSeen`: a list already merged into the rows (a repeated reply) is not merged again.
    void ApplyTaskList(bool unlessSeen = false);

    // The operations of the toolbar and the context menu.
    void AddTask();
    // Ctrl+V: links on the clipboard open the Add dialog with them filled in.
    void PasteLinks();
    // Torrent files and links dropped on the panel or its page: uploaded to this NAS.
    void AddTorrentItems(const QStringList& items);
    void StartTasks();
    void PauseTasks();
    void RemoveTasks();
    void MoveTasks(bool up);
    void EditTasks();
    void OpenPreferences();

    // The context menu for the current selection; null when nothing is selected. Up and Down
    // are greyed once the list was sorted by a column.
    std::unique_ptr<QMenu> MakeContextMenu();

    // The interval of the background poll (tests lengthen it to keep the wire quiet).
    void SetPollInterval(int milliseconds);
    // Where finished-task notices go; the default is the desktop's notification service, else a
    // window in a screen corner.
    void SetNotifier(std::unique_ptr<TaskNotifier> notifier);

    CTListCtrl* taskList() const { return list_; }
    CEditBtnDlg* searchBox() const { return search_; }
    CBaseButton* button(Tool tool) const { return buttons_[static_cast<size_t>(tool)]; }
    QLabel* totalsLabel() const { return totals_; }
    const CategoryCounts& counts() const { return counts_; }
    int sortColumn() const { return sortColumn_; }
    int detailsRow() const { return detailsRow_; }
    QString detailsId() const { return detailsId_; }

    // This NAS's speeds over time, recorded from each polled list the panel applies (no request
    // of its own; see docs/speed-graph.md).
    const SpeedLog& speedLog() const { return speeds_; }
    // The clock of the samples, wall-clock milliseconds; tests set their own.
    void SetSpeedClock(std::function<std::int64_t()> clock) { speedClock_ = std::move(clock); }
    std::int64_t SpeedNow() const;

  signals:
    // Files and torrent links dropped on the task list, before they are uploaded.
    void itemsDropped(const QStringList& items);
    // The category counts after each applied list.
    void countsChanged(const tandrel::CategoryCounts& counts);
    // A fetched list was merged into the rows.
    void taskListApplied();
    // The totals line (this NAS's download and upload speeds) changed.
    void totalsChanged(const QString& text);
    // The user clicked a finished-task notice of this panel.
    void noticeActivated();
    // A polled list was applied and its speeds were added to speedLog().
    void speedsRecorded();

  private:
    void BuildToolbar(const ImageTable& images);
    void InstallFindShortcut();
    void InstallPasteShortcut();
    void OpenAddDialog(const std::optional<PastedLinks>& preset);
    void RunTorrentUpload(const QStringList& items, const std::u16string& defaultFolder);
    void OnTimer();
    void RefreshDetailsTask();
    void RequestList();
    void OnTaskListReady(TaskListChange change);
    void RecordSpeeds();
    void SetTotals(const QString& download, const QString& upload);
    void AnnounceFinished(const std::vector<FinishedTask>& finished);
    void OnHeaderClicked(int column);
    void OnSearchText(const QString& text);
    void EvaluateSelection();
    void WriteDetailsTask(int row);
    void ClearDetailsSelection();
    void ShowContextMenu(const QPoint& globalPos);
    void OnItemsDropped(const QStringList& items);
    void ShowNotice(int textId);
    ScopedRun RunTaskAct(RequestKind kind, const std::u16string& body);
    // The BitTorrent act, then the HTTP/FTP one, for the selected tasks (an empty body: none of
    // that type). True when the list is worth reading again: an act succeeded or was given up;
    // none when the panel went while it waited.
    std::optional<bool> RunTaskActs(RequestKind bitTorrent, const std::u16string& bitTorrentBody,
                                    RequestKind httpFtp, const std::u16string& httpFtpBody);
    void AfterOperation(std::optional<bool> anySucceeded,
                        TaskListChange refresh = TaskListChange::kInPlace);

    NasSession& session_;
    int nasIndex_;
    QPointer<CInfoDlg> details_;
    RequestScope* scope_;

    ToolbarStrip* toolbar_ = nullptr;
    std::array<CBaseButton*, kToolCount> buttons_{};
    CEditBtnDlg* search_ = nullptr;
    CTListCtrl* list_ = nullptr;
    QLabel* totals_ = nullptr;
    QTimer poll_;

    TaskCategory category_ = TaskCategory::All;
    int sortColumn_ = -1;
    QString sortOrder_ = QStringLiteral("asc");
    int detailsRow_ = -1;
    QString detailsId_;
    QString appliedFilter_;
    // What the list is asked for: the search box's filter and the sort by the NAS.
    args::TaskList listQuery_;
    CategoryCounts counts_;
    bool closing_ = false;

    // The buffers of the last merge's plan, reused by the next (see ApplyTaskList).
    TaskListModel::MergePlan mergePlan_;
    std::uint64_t mergedGeneration_ = 0;  // TaskState::listGeneration of the rows' last merge
    bool rowsShowAll_ = false;  // the rows and counts_ are that list's, every task of it shown
    FinishWatcher finishWatcher_;
    std::unique_ptr<TaskNotifier> notifier_;
    SpeedLog speeds_;
    std::function<std::int64_t()> speedClock_;
};

}  // namespace tandrel
