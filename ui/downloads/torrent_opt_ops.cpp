// The Downloads panel's operations on the selected tasks, from the toolbar and the context menu.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <algorithm>

#include "api/bodies/task_bodies.h"
#include "api/families/pref_records.h"
#include "api/session/nas_session.h"
#include "api/upload/upload_item.h"
#include "api/upload/upload_job.h"
#include "ui/adding/content_dialog_asker.h"
#include "ui/adding/link_ask_dlg.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/adding/upload_flow.h"
#include "ui/details/info_dlg.h"
#include "ui/downloads/downloads_texts.h"
#include "ui/downloads/remove_task_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_ids.h"
#include "ui/downloads/task_row.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/prefs/open_preferences.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/messages.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// Splits the selection by type, since the NAS takes BitTorrent and HTTP/FTP tasks through
// different requests. Both lists are copies of the ids, so a list refresh during a later wait does
// not change what an operation acts on.
TaskIds SelectedTaskIds(const CTListCtrl& list) {
    return SplitIds(TaskIdTexts(list.SelectedIds()));
}

// No body where no task of that type is selected: that act is not sent.
std::u16string IdsBody(const std::vector<std::u16string>& ids) {
    return ids.empty() ? std::u16string() : IdList(ids);
}

}  // namespace

// Passes no record to fill, so callers learn only the outcome: succeeded, cancelled or gone.
ScopedRun CTorrentOptDlg::RunTaskAct(RequestKind kind, const std::u16string& body) {
    return scope_->Run(kind, args::Text{body}, nullptr, true);
}

std::optional<bool> CTorrentOptDlg::RunTaskActs(RequestKind bitTorrent,
                                                const std::u16string& bitTorrentBody,
                                                RequestKind httpFtp,
                                                const std::u16string& httpFtpBody) {
    // Stays false when both bodies are empty, and AfterOperation then asks for no refresh.
    bool changed = false;
    if (!bitTorrentBody.empty()) {
        const ScopedRun result = RunTaskAct(bitTorrent, bitTorrentBody);
        // Tested before the other outcomes: once the panel is gone, the second act must not be
        // sent through its scope.
        if (result.gone) return std::nullopt;
        // Given up: nothing more is sent, but the act may have reached the NAS.
        if (result.cancelled) return true;
        // A failed BitTorrent act does not end the operation; the HTTP/FTP tasks still get their
        // turn.
        changed = result.succeeded;
    }
    if (!httpFtpBody.empty()) {
        const ScopedRun result = RunTaskAct(httpFtp, httpFtpBody);
        if (result.gone) return std::nullopt;
        // Keeps the first act's result: BitTorrent succeeded and HTTP/FTP failed still gives true,
        // so the list is read again.
        changed = changed || result.succeeded || result.cancelled;
    }
    return changed;
}

void CTorrentOptDlg::AfterOperation(std::optional<bool> anySucceeded, TaskListChange refresh) {
    if (!anySucceeded) return;  // the panel went while it waited
    // A false result skips the refresh, yet the list still gets the keyboard focus back below.
    if (*anySucceeded) DirectUpdate(refresh);
    list_->setFocus();
}

void CTorrentOptDlg::StartTasks() {
    if (list_->SelectedCount() == 0) return;
    // With two BitTorrent tasks and one HTTP task selected, TorrentStart goes out with two ids and
    // then DownloadStart with one. A type with no selected task gives an empty body and sends
    // nothing.
    const TaskIds ids = SelectedTaskIds(*list_);
    AfterOperation(RunTaskActs(RequestKind::TorrentStart, IdsBody(ids.bitTorrent),
                               RequestKind::DownloadStart, IdsBody(ids.httpFtp)));
}

void CTorrentOptDlg::PauseTasks() {
    if (list_->SelectedCount() == 0) return;
    const TaskIds ids = SelectedTaskIds(*list_);
    AfterOperation(RunTaskActs(RequestKind::TorrentStop, IdsBody(ids.bitTorrent),
                               RequestKind::DownloadStop, IdsBody(ids.httpFtp)));
}

void CTorrentOptDlg::RemoveTasks() {
    if (list_->SelectedCount() == 0) return;
    // Taken before the question: the list may refresh while it is open.
    const TaskIds ids = SelectedTaskIds(*list_);
    QStringList names;
    for (const QString& id : list_->SelectedIds()) {
        const TaskRow* row = list_->FindTaskRowById(id);
        // A selected id without a row is only left out of the names in the question; it stays in
        // ids and is removed with the others.
        if (!row) continue;
        names << (row->wholeName.isEmpty() ? row->cells[kColumnName] : row->wholeName);
    }
    int mode = 0;
    {
        // The inner block destroys the dialog before the requests start, so only its mode outlives
        // it.
        CRemoveTaskDlg dialog(names, this);
        if (dialog.exec() != QDialog::Accepted) return;
        mode = dialog.mode();
    }
    // The chosen mode applies to both types. The empty check keeps RemoveBody from building a body
    // without ids, which RunTaskActs would send because the text is not empty.
    const std::u16string bitTorrent =
        ids.bitTorrent.empty() ? std::u16string() : RemoveBody(ids.bitTorrent, mode);
    const std::u16string httpFtp =
        ids.httpFtp.empty() ? std::u16string() : RemoveBody(ids.httpFtp, mode);
    // The task shown in the details may be among the removed ones, so this refresh drops the
    // details selection too. It happens only if an act succeeded or was cancelled; after a plain
    // failure the details stay.
    AfterOperation(
        RunTaskActs(RequestKind::TorrentRemove, bitTorrent, RequestKind::DownloadDelete, httpFtp),
        TaskListChange::kRebuiltNoDetails);
}

void CTorrentOptDlg::MoveTasks(bool up) {
    if (list_->SelectedCount() == 0) return;
    // Only BitTorrent tasks have a queue place the NAS moves.
    const TaskIds ids = SelectedTaskIds(*list_);
    // A mixed selection moves its BitTorrent tasks only, and one of HTTP/FTP tasks alone sends
    // nothing.
    if (ids.bitTorrent.empty()) return;
    const QueueDirection direction = up ? QueueDirection::Up : QueueDirection::Down;
    const ScopedRun moved =
        RunTaskAct(RequestKind::TorrentQueue, QueueBody(ids.bitTorrent, direction));
    if (moved.gone) return;
    // A cancelled move counts as a change, because the NAS may have carried it out before the wait
    // was given up.
    AfterOperation(moved.succeeded || moved.cancelled);
}

// Opens one content dialog after another, for each selected BitTorrent task; selected HTTP/FTP
// tasks are passed over. Each round reads the task, asks the user and sends the accepted body
// before the next begins.
void CTorrentOptDlg::EditTasks() {
    if (list_->SelectedCount() == 0) return;
    const TaskIds ids = SelectedTaskIds(*list_);
    const RequestScope::Life alive = scope_->life();
    bool refreshDetails = false;
    for (const std::u16string& id : ids.bitTorrent) {
        // Checked in each round, as the connection can drop while an earlier dialog is open.
        if (!session_.IsConnected()) break;
        UploadItem item;
        const ScopedRun read =
            scope_->Run(RequestKind::TorrentInfoByText, args::Text{id}, &item.torrent, true);
        if (read.gone) return;
        // A failed read skips this task only; the next one is still tried.
        if (!read) continue;
        item.taskId = id;
        CTaskContentAskDlg dialog(this, session_, item, true);
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        // The dialog runs its own event loop, in which the panel can be destroyed. This test has
        // to come before scope_ or detailsId_ is used again, whatever the user answered.
        if (!alive) return;
        if (!confirmed) continue;
        const ScopedRun set =
            scope_->Run(RequestKind::TorrentSet, args::Text{dialog.acceptedBody()}, nullptr, true);
        if (set.gone) return;
        // Only remembered here, so the details reload once after the last dialog and not between
        // two of them.
        if (set && QString::fromStdU16String(id) == detailsId_) refreshDetails = true;
    }
    // Only the details show what changed; the task list stays as it is.
    if (refreshDetails && details_) {
        // Queued, so the refresh runs from the event loop after this method has returned. The
        // lambda holds its own QPointer, which turns null if the details host is destroyed first.
        QMetaObject::invokeMethod(
            details_.data(),
            [details = details_] {
                if (details) details->OnDetailsRefresh();
            },
            Qt::QueuedConnection);
    }
}

void CTorrentOptDlg::AddTask() {
    OpenAddDialog(std::nullopt);
}

void CTorrentOptDlg::PasteLinks() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return;
    // Clipboard text without usable links gives no value, and then no dialog opens.
    if (const std::optional<PastedLinks> links = LinksFromText(clipboard->text())) {
        OpenAddDialog(links);
    }
}

void CTorrentOptDlg::OpenAddDialog(const std::optional<PastedLinks>& preset) {
    // The NAS's default download folder starts the dialog; it opens without it too.
    PreferencesRecord prefs;
    const RequestScope::Life alive = scope_->life();
    const ScopedRun read = scope_->Run(RequestKind::GetPref, {}, &prefs, true);
    // Gone and cancelled end here, while a plain failure goes on to the dialog.
    if (read.gone || read.cancelled) return;
    CLinkAskDlg dialog(session_, QString::fromStdU16String(prefs.prefs.defaultFolder), this);
    if (preset) dialog.PresetLinks(preset->type, preset->text);
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    // Accepted with nothing handed over: there are no items to upload from here, but the list is
    // read again.
    if (!dialog.handOver()) {
        AfterOperation(true);
        return;
    }
    RunTorrentUpload(dialog.items(), prefs.prefs.defaultFolder);
}

void CTorrentOptDlg::AddTorrentItems(const QStringList& items) {
    if (items.isEmpty()) return;
    // As the Add dialog: a NAS that refuses its preferences still takes the items, the folder
    // empty. A read given up on is the user's stop.
    PreferencesRecord prefs;
    const ScopedRun read = scope_->Run(RequestKind::GetPref, {}, &prefs, true);
    if (read.gone || read.cancelled) return;
    // Not connected (nothing sent, or the NAS lost on the way): nothing could be uploaded, and
    // the page says why.
    if (!read && !session_.IsConnected()) return;
    RunTorrentUpload(items, prefs.prefs.defaultFolder);
}

void CTorrentOptDlg::RunTorrentUpload(const QStringList& items,
                                      const std::u16string& defaultFolder) {
    if (items.isEmpty()) return;
    const RequestScope::Life alive = scope_->life();
    // Gone once the panel or its page is on the way out.
    UploadJob job(
        [alive, session = &session_]() -> NasSession* {
            // The job gets a function instead of a pointer, so the answer is fresh at each call.
            // `alive` is tested first, because the session may be dereferenced only while the
            // panel exists.
            return alive && !session->closing() ? session : nullptr;
        },
        defaultFolder);
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<size_t>(items.size()));
    for (const QString& item : items)
        texts.push_back(item.toStdU16String());
    job.SetItems(std::move(texts));
    ContentDialogAsker asker(this, session_);
    RunUploadJob(this, job, &asker);
    // job is a local and outlives the panel, but AfterOperation needs the panel's members.
    if (!alive) return;
    // One uploaded item is enough: with three items and one success the list is read again, with
    // none only the focus returns.
    const bool anyUploaded = std::any_of(job.results().begin(), job.results().end(),
                                         [](const UploadItem& item) { return item.uploaded; });
    AfterOperation(anyUploaded);
}

void CTorrentOptDlg::OpenPreferences() {
    // The qualified name picks the free function; unqualified, the lookup would stop at this
    // class's own OpenPreferences, which takes no arguments.
    tandrel::OpenPreferences(this, session_, nasIndex_);
}

void CTorrentOptDlg::OnItemsDropped(const QStringList& items) {
    // Emitted first, since AddTorrentItems waits for the preferences and the upload before it
    // returns.
    emit itemsDropped(items);
    AddTorrentItems(items);
}

std::unique_ptr<QMenu> CTorrentOptDlg::MakeContextMenu() {
    if (list_->SelectedCount() == 0) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    CTListCtrl* list = list_;
    // The helper captures by reference because it is used only inside this method. The triggered
    // handler can run after the method returned, so it copies the list pointer and the command.
    auto add = [&](int command, int textId, bool enabled) {
        QAction* action = menu->addAction(UiText(textId));
        action->setData(command);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, list,
                [list, command] { list->HandleCommand(command); });
    };
    // -1 means no sort column. Column 0 is a real sort, so the test must compare with -1 and not
    // with zero.
    const bool queueOrder = sortColumn_ == -1;
    add(cmd::kEdit, downloads_text::kEditTask, true);
    menu->addSeparator();
    add(cmd::kStart, downloads_text::kStart, true);
    add(cmd::kStop, downloads_text::kPause, true);
    menu->addSeparator();
    add(cmd::kRemove, downloads_text::kRemove, true);
    menu->addSeparator();
    add(cmd::kUp, downloads_text::kUp, queueOrder);
    add(cmd::kDown, downloads_text::kDown, queueOrder);
    return menu;
}

void CTorrentOptDlg::ShowContextMenu(const QPoint& globalPos) {
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    // exec returns once the menu is closed, so the local pointer can own it and delete it here.
    if (menu) menu->exec(globalPos);
}

}  // namespace tandrel
