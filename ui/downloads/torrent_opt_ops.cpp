// The Downloads panel's operations on the selected tasks, from the toolbar and the context menu.
#include "api/families/pref_records.h"
#include "api/session/nas_session.h"

#include <QMenu>

#include "core/strings/string_table.h"
#include "ui/app/ornell_app.h"
#include "ui/downloads/downloads_texts.h"
#include "ui/downloads/remove_task_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_ids.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/toolkit/messages.h"

namespace tandrel {
namespace {

QString Text(int id) {
    return QString::fromStdU16String(LoadText(id));
}

void Show(int textId, AppMessage::Icon icon, QWidget* owner) {
    if (COrnellApp* app = COrnellApp::instance())
        app->ShowMessage(textId, Text(textId), icon, Text(text_id::kAppTitle), owner);
}

}  // namespace

bool CTorrentOptDlg::RunTaskAct(int kind, const QString& body) {
    session_.SetRequestParameter(body.toStdU16String());
    return session_.RunRequest(static_cast<RequestKind>(kind), nullptr, true);
}

void CTorrentOptDlg::AfterOperation(bool anySucceeded, int refreshParam) {
    if (anySucceeded) DirectUpdate(refreshParam);
    list_->setFocus();
}

void CTorrentOptDlg::StartTasks() {
    if (list_->SelectedCount() == 0) return;
    const SplitTaskIds ids = SplitIds(list_->SelectedIds());
    bool succeeded = false;
    if (!ids.bitTorrent.isEmpty())
        succeeded = RunTaskAct(static_cast<int>(RequestKind::TorrentStart), IdList(ids.bitTorrent));
    if (!ids.httpFtp.isEmpty() &&
        RunTaskAct(static_cast<int>(RequestKind::DownloadStart), IdList(ids.httpFtp)))
        succeeded = true;
    AfterOperation(succeeded, 0);
}

void CTorrentOptDlg::PauseTasks() {
    if (list_->SelectedCount() == 0) return;
    const SplitTaskIds ids = SplitIds(list_->SelectedIds());
    bool succeeded = false;
    if (!ids.bitTorrent.isEmpty())
        succeeded = RunTaskAct(static_cast<int>(RequestKind::TorrentStop), IdList(ids.bitTorrent));
    if (!ids.httpFtp.isEmpty() &&
        RunTaskAct(static_cast<int>(RequestKind::DownloadStop), IdList(ids.httpFtp)))
        succeeded = true;
    AfterOperation(succeeded, 0);
}

void CTorrentOptDlg::RemoveTasks() {
    if (list_->SelectedCount() == 0) return;
    // Taken before the question: the list may refresh while it is open.
    const SplitTaskIds ids = SplitIds(list_->SelectedIds());
    int mode = 0;
    {
        CRemoveTaskDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted) return;
        mode = dialog.mode();
    }
    const QString modeField = QStringLiteral("&mode=%1").arg(mode);
    bool succeeded = false;
    if (!ids.bitTorrent.isEmpty())
        succeeded = RunTaskAct(static_cast<int>(RequestKind::TorrentRemove),
                               IdList(ids.bitTorrent) + modeField);
    if (!ids.httpFtp.isEmpty() &&
        RunTaskAct(static_cast<int>(RequestKind::DownloadDelete), IdList(ids.httpFtp) + modeField))
        succeeded = true;
    AfterOperation(succeeded, 2);
}

void CTorrentOptDlg::MoveTasks(bool up) {
    if (list_->SelectedCount() == 0) return;
    // Only BitTorrent tasks have a queue place the NAS moves.
    const SplitTaskIds ids = SplitIds(list_->SelectedIds());
    if (ids.bitTorrent.isEmpty()) return;
    const QString body = IdList(ids.bitTorrent) + QStringLiteral("&direction=") +
                         (up ? QStringLiteral("up") : QStringLiteral("down"));
    AfterOperation(RunTaskAct(static_cast<int>(RequestKind::TorrentQueue), body), 0);
}

void CTorrentOptDlg::EditTasks() {
    if (list_->SelectedCount() == 0) return;
    if (SplitIds(list_->SelectedIds()).bitTorrent.isEmpty()) return;
    Show(downloads_text::kEditNotAvailable, AppMessage::Icon::kInformation, this);
}

void CTorrentOptDlg::AddTask() {
    Show(downloads_text::kAddNotAvailable, AppMessage::Icon::kInformation, this);
}

void CTorrentOptDlg::OpenPreferences() {
    PreferencesRecord record;
    if (!session_.RunRequest(RequestKind::PrefBundle, &record, false)) {
        Show(downloads_text::kPreferencesUnreadable, AppMessage::Icon::kError, this);
        return;
    }
    Show(downloads_text::kPreferencesNotAvailable, AppMessage::Icon::kInformation, this);
}

void CTorrentOptDlg::OnFilesDropped(const QStringList& paths) {
    emit filesDropped(paths);
    Show(downloads_text::kDropNotAvailable, AppMessage::Icon::kInformation, this);
}

std::unique_ptr<QMenu> CTorrentOptDlg::MakeContextMenu() {
    if (list_->SelectedCount() == 0) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    CTListCtrl* list = list_;
    auto add = [&](int command, int textId, bool enabled) {
        QAction* action = menu->addAction(Text(textId));
        action->setData(command);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, list,
                [list, command] { list->HandleCommand(command); });
    };
    const bool queueOrder = sortColumn_ == -1;
    add(cmd::kEdit, downloads_text::kEditTask, true);
    menu->addSeparator();
    add(cmd::kStart, 109, true);
    add(cmd::kStop, 110, true);
    menu->addSeparator();
    add(cmd::kRemove, 108, true);
    menu->addSeparator();
    add(cmd::kUp, 111, queueOrder);
    add(cmd::kDown, 112, queueOrder);
    return menu;
}

void CTorrentOptDlg::ShowContextMenu(const QPoint& globalPos) {
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    if (menu) menu->exec(globalPos);
}

}  // namespace tandrel
