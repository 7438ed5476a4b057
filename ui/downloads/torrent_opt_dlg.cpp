// The Downloads panel: layout, the refresh cycle, the merge, sorting, filtering and the
// selection's link to the details host. The operations are in torrent_opt_ops.cpp.
#include "ui/downloads/torrent_opt_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>
#include <chrono>

#include "api/families/notifications.h"
#include "api/families/stage_turn.h"
#include "api/families/task_records.h"
#include "api/session/nas_session.h"
#include "core/strings/string_table.h"
#include "ui/app/ornell_app.h"
#include "ui/details/info_dlg.h"
#include "ui/details/speed_page.h"
#include "ui/details/torrent_info_sheet.h"
#include "ui/downloads/downloads_texts.h"
#include "ui/downloads/edit_btn_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_ids.h"
#include "ui/downloads/task_list_model.h"
#include "ui/downloads/task_notifier.h"
#include "ui/downloads/toolbar_strip.h"
#include "ui/session/request_scope.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/base_button.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/trace.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

struct ToolInfo {
    int tipId;
    int normal, hover, pressed, disabled;
};

constexpr ToolInfo kTools[CTorrentOptDlg::kToolCount] = {
    {107, 9, 10, 11, 11},  {108, 12, 13, 14, 15}, {109, 16, 17, 18, 19}, {110, 20, 21, 22, 23},
    {111, 24, 25, 26, 27}, {112, 28, 29, 30, 31}, {113, 32, 33, 34, 34},
};

constexpr int kButtonSizeSlot = 46;

// The sort key the NAS takes for each column.
constexpr const char16_t* kSortKeys[kTaskColumnCount] = {
    u"name", u"size", u"percent", u"download", u"upload", u"eta", u"status", u"type"};

// "Remove (Del)": a tool tip that names the key doing the same.
QString ToolTipWithShortcut(const QString& tip, QKeySequence::StandardKey key) {
    const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
    if (keys.isEmpty()) return tip;
    return QString::fromStdU16String(LoadText(downloads_text::kToolTipWithShortcut,
                                              tip.toStdU16String(), keys.toStdU16String()));
}

int ScaleIndex() {
    const COrnellApp* app = COrnellApp::instance();
    return app ? app->uiScale().index : 0;
}

}  // namespace

CTorrentOptDlg::CTorrentOptDlg(NasSession& session, int nasIndex, CInfoDlg* details,
                               QWidget* parent)
    : CBasePane(parent),
      session_(session),
      nasIndex_(nasIndex),
      details_(details),
      scope_(new RequestScope(session, this)) {
    connect(scope_, &RequestScope::taskListReady, this, [this](TaskListChange change) {
        if (!closing_) OnTaskListReady(change);
    });

    const ImageTable images(ScaleIndex());
    BuildToolbar(images);

    list_ = new CTListCtrl(this);
    list_->SetNasIndex(nasIndex_);
    COrnellApp* app = COrnellApp::instance();
    list_->SetUpColumns(app ? app->store() : nullptr);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CTorrentOptDlg::OnHeaderClicked);
    connect(list_, &CTListCtrl::selectionEvaluationRequested, this,
            &CTorrentOptDlg::EvaluateSelection);
    connect(list_, &CTListCtrl::contextMenuRequested, this, &CTorrentOptDlg::ShowContextMenu);
    connect(list_, &CTListCtrl::deleteKeyPressed, this, &CTorrentOptDlg::RemoveTasks);
    connect(list_, &CTListCtrl::refreshKeyPressed, this, [this] { DirectUpdate(); });
    // Queued: the upload waits for the NAS, the dragging program must not wait for the drop.
    connect(list_, &CTListCtrl::itemsDropped, this, &CTorrentOptDlg::OnItemsDropped,
            Qt::QueuedConnection);
    connect(list_, &CMenuCmdHandleListCtrl::listCmdStart, this, &CTorrentOptDlg::StartTasks);
    connect(list_, &CMenuCmdHandleListCtrl::listCmdStop, this, &CTorrentOptDlg::PauseTasks);
    connect(list_, &CMenuCmdHandleListCtrl::listCmdRemove, this, &CTorrentOptDlg::RemoveTasks);
    connect(list_, &CMenuCmdHandleListCtrl::listCmdUp, this, [this] { MoveTasks(true); });
    connect(list_, &CMenuCmdHandleListCtrl::listCmdDown, this, [this] { MoveTasks(false); });
    connect(list_, &CMenuCmdHandleListCtrl::listCmdEdit, this, &CTorrentOptDlg::EditTasks);

    totals_ = new QLabel(this);
    SetTotals(QStringLiteral("--"), QStringLiteral("--"));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addStretch(1);
    footer->addWidget(totals_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(list_, 1);
    layout->addSpacing(10);
    layout->addLayout(footer);

    // The details' Speed tab shows this panel's history and follows its polls.
    if (details && details->sheet() && details->sheet()->speedPage()) {
        CSpeedPage* speedPage = details->sheet()->speedPage();
        speedPage->SetSource(&speeds_, [panel = QPointer<CTorrentOptDlg>(this)] {
            return panel ? panel->SpeedNow() : 0;
        });
        connect(this, &CTorrentOptDlg::speedsRecorded, speedPage, &CSpeedPage::OnSpeedsRecorded);
    }

    RequestList();
    EnableTaskButtons(false);
    connect(&poll_, &QTimer::timeout, this, &CTorrentOptDlg::OnTimer);
    poll_.start(kPollIntervalMs);

    search_ = new CEditBtnDlg(images, toolbar_);
    search_->setFixedHeight(std::max(DluToPixelsY(font(), 12), search_->sizeHint().height()));
    if (auto* row = qobject_cast<QHBoxLayout*>(toolbar_->layout())) {
        row->addWidget(search_, 0, Qt::AlignVCenter);
        row->addSpacing(16);
    }
    connect(search_, &CEditBtnDlg::searchText, this, &CTorrentOptDlg::OnSearchText);
    InstallFindShortcut();
    InstallPasteShortcut();
}

void CTorrentOptDlg::InstallFindShortcut() {
    // A window-wide shortcut: only the shown page's panel is visible, so only it answers.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        search_->edit()->setFocus(Qt::ShortcutFocusReason);
        search_->edit()->selectAll();
    });
    search_->edit()->setToolTip(
        ToolTipWithShortcut(UiText(downloads_text::kSearch), QKeySequence::Find));
}

void CTorrentOptDlg::InstallPasteShortcut() {
    // Within the panel only; the search box keeps its own paste (a line edit takes the key
    // before shortcuts see it).
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, &CTorrentOptDlg::PasteLinks);
}

CTorrentOptDlg::~CTorrentOptDlg() {
    Shutdown();
}

void CTorrentOptDlg::BuildToolbar(const ImageTable& images) {
    toolbar_ = new ToolbarStrip(images, this);
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(2);
    const QSize buttonSize =
        images.Size(kButtonSizeSlot).isValid() ? images.Size(kButtonSizeSlot) : QSize(28, 28);
    for (int i = 0; i < kToolCount; ++i) {
        auto* button = new CBaseButton(toolbar_);
        const ToolInfo& tool = kTools[i];
        button->SetImages(images, tool.normal, tool.hover, tool.pressed, tool.disabled);
        button->SetToolTipText(UiText(tool.tipId));
        // Reachable from the keyboard like any button; Space presses it.
        button->setFocusPolicy(Qt::TabFocus);
        button->setFixedSize(buttonSize);
        buttons_[static_cast<size_t>(i)] = button;
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    toolbar_->setFixedHeight(std::max(toolbar_->minimumRowHeight(), buttonSize.height() + 4));
    // The list's Delete key removes too.
    button(Tool::Remove)
        ->SetToolTipText(ToolTipWithShortcut(UiText(kTools[static_cast<int>(Tool::Remove)].tipId),
                                             QKeySequence::Delete));
    connect(button(Tool::Add), &QAbstractButton::clicked, this, &CTorrentOptDlg::AddTask);
    connect(button(Tool::Remove), &QAbstractButton::clicked, this, &CTorrentOptDlg::RemoveTasks);
    connect(button(Tool::Start), &QAbstractButton::clicked, this, &CTorrentOptDlg::StartTasks);
    connect(button(Tool::Pause), &QAbstractButton::clicked, this, &CTorrentOptDlg::PauseTasks);
    connect(button(Tool::Up), &QAbstractButton::clicked, this, [this] { MoveTasks(true); });
    connect(button(Tool::Down), &QAbstractButton::clicked, this, [this] { MoveTasks(false); });
    connect(button(Tool::Preferences), &QAbstractButton::clicked, this,
            &CTorrentOptDlg::OpenPreferences);
}

void CTorrentOptDlg::SetNasIndex(int nasIndex) {
    nasIndex_ = nasIndex;
    list_->SetNasIndex(nasIndex);
}

int CTorrentOptDlg::ToolbarHeight() const {
    return toolbar_->height();
}

void CTorrentOptDlg::SetPollInterval(int milliseconds) {
    poll_.setInterval(milliseconds);
}

void CTorrentOptDlg::SetNotifier(std::unique_ptr<TaskNotifier> notifier) {
    notifier_ = std::move(notifier);
}

void CTorrentOptDlg::Shutdown() {
    closing_ = true;
    poll_.stop();
    scope_->Close();
}

// ---- refresh cycle ----

void CTorrentOptDlg::OnTimer() {
    if (closing_) return;
    RefreshDetailsTask();
    RequestList();
}

void CTorrentOptDlg::RequestList() {
    if (closing_) return;
    // Refused before the login (the page's login asks again once it is through, see
    // OnLoggedIn) and while the NAS is away (the poll asks again).
    SendOnTurn(session_.records().listStage(),
               [this] { return scope_->Post(RequestKind::TorrentList, listQuery_); });
}

void CTorrentOptDlg::OnLoggedIn() {
    RequestList();
}

void CTorrentOptDlg::RefreshDetailsTask() {
    if (detailsRow_ == -1) return;
    const int row = list_->FindRowById(detailsId_);
    if (row < 0) {
        ClearDetailsSelection();
        return;
    }
    detailsRow_ = row;
    WriteDetailsTask(row);
    CInfoDlg* details = details_.data();
    if (!details) return;
    StageCounter& stage = session_.records().detailsStage();
    // A reply without a file list (a magnet still fetching its metadata) is stored but reported
    // to nobody: taken off the stage here, or the task would never be asked for again. Not while
    // a request is waited for: an immediate refresh of the details applies its own reply.
    if (stage.Is(RefreshStage::Received) && !UiRequestWaiter::ForApplication().waiting() &&
        !session_.records().tasks().Read(
            [](const TaskState& state) { return state.details.hasFiles; })) {
        stage.DropReply();
    }
    SendOnTurn(stage, [this, details] {
        return session_.PostRequest(RequestKind::TorrentInfoByNumber,
                                    args::TaskDetails{details->taskNumber()},
                                    details->requestScope()->target());
    });
}

void CTorrentOptDlg::DirectUpdate(TaskListChange change) {
    // Asked for by a timer (the search box) while another request is waited for: after it.
    if (UiRequestWaiter::ForApplication().PutOffWhileWaiting(
            this, [this, change] { DirectUpdate(change); }))
        return;
    if (closing_) return;
    bool gone = false;
    const TurnOutcome outcome = SendOnTurn(session_.records().listStage(), [this, &gone] {
        qCDebug(lcTrace, "[DirectUpdate]");
        const ScopedRun run = scope_->Run(RequestKind::TorrentList, listQuery_, nullptr, true);
        gone = run.gone;
        return run.succeeded;
    });
    if (outcome == TurnOutcome::kSent && !gone) OnTaskListReady(change);
}

void CTorrentOptDlg::OnTaskListReady(TaskListChange change) {
    ApplyOnTurn(session_.records().listStage(), [this, change] {
        if (change == TaskListChange::kRebuiltNoDetails) ClearDetailsSelection();
        ApplyTaskList(true);
        RecordSpeeds();
    });
}

// One sample per applied poll (a category switch applies no new list). A NAS that is not
// polled adds none: its stretch shows as a gap.
void CTorrentOptDlg::RecordSpeeds() {
    const std::int64_t now = SpeedNow();
    session_.records().tasks().Read([&](const TaskState& state) { speeds_.Record(now, state); });
    emit speedsRecorded();
}

std::int64_t CTorrentOptDlg::SpeedNow() const {
    if (speedClock_) return speedClock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void CTorrentOptDlg::ApplyTaskList(bool unlessSeen) {
    // Planned under the list's lock (a category switch may come while a reply is being parsed):
    // the plan copies out only what changes, so a steady list copies nothing. Applied outside
    // it: the model's signals reach slots that may read the list. The plan's buffers are held
    // locally meanwhile, so a merge started from one of those slots cannot pull them away.
    TaskListModel& model = list_->taskModel();
    TaskListModel::MergePlan plan = std::move(mergePlan_);
    bool seen = false;
    CategoryCounts counts;
    QString download;
    QString upload;
    std::vector<FinishedTask> finished;
    session_.records().tasks().Read([&](const TaskState& state) {
        seen = unlessSeen && state.listRepeated && state.listGeneration == mergedGeneration_;
        if (seen) return;
        // Rows and counts of the list the merge changed from: only its changed places are read
        // (when most places changed, the whole list costs less than taking back their counts).
        const bool onlyChanged = rowsShowAll_ && category_ == TaskCategory::All &&
                                 state.changesListed && state.changesFrom == mergedGeneration_ &&
                                 state.changedTasks.size() <= state.list.tasks.size() / 2;
        counts = counts_;
        if (!onlyChanged ||
            !model.PlanChangedMerge(state.list.tasks, state.changedTasks, counts, plan)) {
            counts = CategoryCounts{};
            model.PlanMerge(state.list.tasks, category_, counts, plan);
        }
        finished = onlyChanged ? finishWatcher_.ObserveChanged(state.list.tasks, state.changedTasks,
                                                               state.keysKept)
                               : finishWatcher_.Observe(state.list.tasks);
        download = QString::fromStdU16String(state.list.totalDownloadSpeed);
        upload = QString::fromStdU16String(state.list.totalUploadSpeed);
        mergedGeneration_ = state.listGeneration;
    });
    if (seen) {
        // The rows, counts, totals and notices already are this list's.
        mergePlan_ = std::move(plan);
        emit taskListApplied();
        return;
    }
    QStringList savedIds;
    bool saved = false;
    const TaskListModel::MergeResult merged = model.ApplyMerge(plan, [&] {
        savedIds = list_->SelectedIds();
        saved = true;
    });
    rowsShowAll_ = merged.applied && category_ == TaskCategory::All;
    mergePlan_ = std::move(plan);
    if (saved) list_->RestoreSelection(savedIds);
    counts_ = counts;
    emit countsChanged(counts_);
    SetTotals(download, upload);
    if (!finished.empty()) AnnounceFinished(finished);
    emit taskListApplied();
}

// One notice per applied list: a corner window per task would only leave the last one shown.
void CTorrentOptDlg::AnnounceFinished(const std::vector<FinishedTask>& finished) {
    if (!notifier_) notifier_ = MakeTaskNotifier([this] { emit noticeActivated(); });
    std::u16string text;
    if (finished.size() == 1) {
        const FinishedTask& task = finished.front();
        const int textId = task.status == QStringLiteral("Seeding") ? downloads_text::kTaskSeeding
                                                                    : downloads_text::kTaskFinished;
        text = LoadText(textId, task.name.toStdU16String());
    } else {
        text = LoadText(downloads_text::kTasksFinished, finished.size());
    }
    notifier_->Notify(UiText(downloads_text::kDownloadComplete), QString::fromStdU16String(text));
}

void CTorrentOptDlg::SetTotals(const QString& download, const QString& upload) {
    const QString text = QString::fromStdU16String(
        LoadText(downloads_text::kTotals, download.toStdU16String(), upload.toStdU16String()));
    if (totals_->text() == text) return;
    totals_->setText(text);
    emit totalsChanged(text);
}

void CTorrentOptDlg::SetCategory(int category) {
    if (category < 0 || category >= kCategoryCount) return;
    category_ = static_cast<TaskCategory>(category);
    detailsRow_ = -1;
    rowsShowAll_ = false;
    list_->taskModel().Clear();
    ApplyTaskList();
}

// ---- sorting and filtering ----

void CTorrentOptDlg::OnHeaderClicked(int column) {
    if (column < 0 || column >= kTaskColumnCount) return;
    // Queue moves mean something only in the NAS's own order.
    button(Tool::Up)->setEnabled(false);
    button(Tool::Down)->setEnabled(false);
    list_->ClearSortArrow(sortColumn_);
    if (column == sortColumn_) {
        sortOrder_ =
            sortOrder_ == QStringLiteral("asc") ? QStringLiteral("desc") : QStringLiteral("asc");
    } else {
        sortOrder_ = QStringLiteral("desc");
    }
    sortColumn_ = column;
    list_->SetSortArrow(column, sortOrder_ == QStringLiteral("desc"));
    listQuery_.sortKey = kSortKeys[column];
    listQuery_.sortOrder = sortOrder_.toStdU16String();
    DirectUpdate();
}

void CTorrentOptDlg::OnSearchText(const QString& text) {
    if (text == appliedFilter_) return;
    appliedFilter_ = text;
    listQuery_.filter = text.toStdU16String();
    DirectUpdate();
}

// ---- selection and details ----

void CTorrentOptDlg::EnableTaskButtons(bool enable) {
    button(Tool::Remove)->setEnabled(enable);
    button(Tool::Start)->setEnabled(enable);
    button(Tool::Pause)->setEnabled(enable);
    if (sortColumn_ == -1) {
        button(Tool::Up)->setEnabled(enable);
        button(Tool::Down)->setEnabled(enable);
    }
}

void CTorrentOptDlg::EvaluateSelection() {
    const int mark = list_->SelectionMark();
    const TaskRow* row = list_->taskModel().RowAt(mark);
    // The Speed tab's task lines follow the selected task of any type; none while none is.
    speeds_.SelectTask(row && list_->SelectedCount() > 0 ? row->id.toStdU16String()
                                                         : std::u16string());
    if (row && row->cells[kColumnType] == QStringView(kBitTorrentType)) {
        if (mark == detailsRow_ && row->id == detailsId_) return;
        detailsRow_ = mark;
        detailsId_ = row->id;
        WriteDetailsTask(mark);
        if (CInfoDlg* details = details_.data()) details->OnDetailsRefresh();
        EnableTaskButtons(true);
        return;
    }
    ClearDetailsSelection();
    EnableTaskButtons(list_->SelectedCount() > 0);
}

void CTorrentOptDlg::WriteDetailsTask(int row) {
    const TaskRow* taskRow = list_->taskModel().RowAt(row);
    CInfoDlg* details = details_.data();
    if (!taskRow || !details) return;
    details->SetTask(TaskNumber(taskRow->id), taskRow->cells[kColumnType].toStdU16String());
}

void CTorrentOptDlg::ClearDetailsSelection() {
    detailsId_.clear();
    detailsRow_ = -1;
    if (CInfoDlg* details = details_.data()) details->ClearDetails();
}

}  // namespace tandrel
