// The results pane's operations on feeds and items, from the toolbar and the context menus.
#include <QPointer>
#include <QStringList>

#include "api/bodies/rss_bodies.h"
#include "api/families/pref_records.h"
#include "api/session/nas_session.h"
#include "api/upload/upload_job.h"
#include "ui/adding/content_dialog_asker.h"
#include "ui/adding/upload_flow.h"
#include "ui/app/open_link.h"
#include "ui/app/ornell_app.h"
#include "ui/rss/rss_add_dlg.h"
#include "ui/rss/rss_filter_dlg.h"
#include "ui/rss/rss_item_rows.h"
#include "ui/rss/rss_list_cells.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/rss/rss_texts.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

bool AskRemoveFeed(const QString& what, QWidget* owner) {
    COrnellApp* app = COrnellApp::instance();
    if (!app) return false;
    const QString text =
        QString::fromStdU16String(LoadText(rss_text::kAskRemove, what.toStdU16String()));
    return app->Ask(rss_text::kAskRemove, text, AppMessage::Icon::kQuestion, AskButtons::kOkCancel,
                    UiText(rss_text::kRemove), owner);
}

void CRSSResultDlg::AddFeed() {
    CRSSAddDlg dialog(session_, nasIndex_, true, QString(), QString(), QString(), this);
    const RequestScope::Life alive = scope_->life();
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    const std::u16string body =
        RssFeedAddBody(dialog.title().toStdU16String(), dialog.url().toStdU16String());
    if (scope_->Run(RequestKind::RssFeedAdd, args::Text{body}, nullptr, true) && alive)
        RefreshFeedsNow();
}

void CRSSResultDlg::EditFeed() {
    QString id = currentFeedId_;
    if (id == QStringLiteral("-1")) id = SelectedOverviewId();
    const QModelIndexList rows = feeds_->selectionModel()->selectedRows();
    if (id.isEmpty() || id == QStringLiteral("-1") || rows.isEmpty()) return;
    // The whole title and URL: the row may show them cut.
    const RssFeedRecord* feed = overview_->FeedAt(rows.front().row());
    if (!feed) return;
    CRSSAddDlg dialog(session_, nasIndex_, false, id, QString::fromStdU16String(feed->title),
                      QString::fromStdU16String(feed->url), this);
    const RequestScope::Life alive = scope_->life();
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    RefreshFeedsNow();
    if (alive && currentFeedId_ != QStringLiteral("-1")) LoadFeedItems(true);
}

void CRSSResultDlg::RemoveFeed() {
    const QModelIndexList rows = feeds_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const int row = rows.front().row();
    const QString id = overview_->index(row, kFeedName).data(kRssIdRole).toString();
    const RequestScope::Life alive = scope_->life();
    if (!AskRemoveFeed(overview_->index(row, kFeedUrl).data().toString(), this) || !alive) return;
    if (!scope_->Run(RequestKind::RssFeedDelete, args::Text{RssFeedDeleteBody(id.toStdU16String())},
                     nullptr, true) ||
        !alive)
        return;
    RefreshFeedsNow();
    if (alive) UpdateFeedButtons();
}

void CRSSResultDlg::OpenItems() {
    // A refused link shows a message, whose event loop lets a poll forget the shown feed and
    // its rows: the whole links (a row may show one cut) are read first, and no row is touched
    // after a message.
    QStringList links;
    for (int row : SelectedItemRows()) {
        if (const RssItemRecord* item = itemRows_->ItemAt(row))
            links.push_back(QString::fromStdU16String(item->link));
    }
    const RequestScope::Life alive = scope_->life();
    for (const QString& link : links) {
        if (!alive) return;
        OpenWebLink(link, this);
    }
}

void CRSSResultDlg::DownloadItems() {
    const std::vector<int> rows = SelectedItemRows();
    if (rows.empty()) return;
    std::vector<std::u16string> urls;
    for (int row : rows) {
        if (const RssItemRecord* item = itemRows_->ItemAt(row)) urls.push_back(item->url);
    }
    // A failed read is shown; the items still go, with no default folder. A read given up on
    // is the user's stop.
    PreferencesRecord prefs;
    const RequestScope::Life alive = scope_->life();
    const ScopedRun read = scope_->Run(RequestKind::GetPref, {}, &prefs, true);
    if (read.gone || read.cancelled || !alive) return;
    // Asked on the UI thread only: gone once the pane or its page is on the way out.
    UploadJob job(
        [alive, session = &session_]() -> NasSession* {
            return alive && !session->closing() ? session : nullptr;
        },
        prefs.prefs.defaultFolder);
    job.SetItems(std::move(urls));
    ContentDialogAsker asker(this, session_);
    RunUploadJob(this, job, &asker);
}

void CRSSResultDlg::OpenFilterManager() {
    // The default folder only fills the folder of a filter that has none: without it the
    // manager opens all the same. A read given up on is the user's stop.
    PreferencesRecord prefs;
    const RequestScope::Life alive = scope_->life();
    const ScopedRun read = scope_->Run(RequestKind::GetPref, {}, &prefs, true);
    if (read.gone || read.cancelled || !alive) return;
    CRSSFilterDlg dialog(session_, QString::fromStdU16String(prefs.prefs.defaultFolder), this);
    if (!dialog.ReadFilters() || !alive) return;
    dialog.exec();
}

}  // namespace tandrel
