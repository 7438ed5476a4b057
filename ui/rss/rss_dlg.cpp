#include "ui/rss/rss_dlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "api/bodies/rss_bodies.h"
#include "api/families/notifications.h"
#include "api/families/refresh_stage.h"
#include "api/families/stage_turn.h"
#include "api/session/nas_session.h"
#include "ui/rss/rss_add_dlg.h"
#include "ui/rss/rss_feed_rows.h"
#include "ui/rss/rss_list_cells.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/rss/rss_texts.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/shown_poll.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// Stands in the hidden id column of row 0, where the other rows hold a feed's number as text, so
// one string comparison tells the overview from a feed.
const QString kAllFeedsId = QStringLiteral("-1");

QPixmap FeedImages(const QStyle* style) {
    // Image 0 for "All RSS Feeds", 1 for a feed.
    constexpr int kSide = 16;
    // Two 16-pixel images side by side, 32 x 16 in all; image 1 starts at x = 16. The constructor
    // hands the strip over with the same 16 x 16 size, so the two must change together.
    QPixmap strip(2 * kSide, kSide);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.drawPixmap(0, 0, style->standardIcon(QStyle::SP_DirIcon).pixmap(kSide, kSide));
    painter.drawPixmap(kSide, 0, style->standardIcon(QStyle::SP_FileLinkIcon).pixmap(kSide, kSide));
    return strip;
}

}  // namespace

CRSSDlg::CRSSDlg(NasSession& session, int nasIndex, CRSSResultDlg* results, QWidget* parent)
    : CBasePane(parent),
      session_(session),
      nasIndex_(nasIndex),
      results_(results),
      scope_(new RequestScope(session, this)) {
    connect(scope_, &RequestScope::feedsReady, this, &CRSSDlg::OnFeedsReady);
    header_ = new QLabel(UiText(rss_text::kRss), this);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    header_->setContentsMargins(6, 0, 0, 0);
    header_->setAutoFillBackground(true);
    header_->setBackgroundRole(QPalette::Button);

    list_ = new CListCtrlExt(this);
    list_->SetMultiSelection(false);
    list_->SetFullRowSelect(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->hide();
    list_->setShowGrid(false);
    list_->SetImageStrip(FeedImages(style()), QSize(16, 16));
    rows_ = new RssFeedRowsModel(RssFeedRowsModel::Layout::kPane, this);
    rows_->SetPaneRow(UiText(rss_text::kAllFeeds), kAllFeedsId, list_->StripImage(0),
                      list_->StripImage(1));
    list_->setModel(rows_);
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->HideColumn(1);
    list_->SetKeyColumn(1);
    header_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(list_, 1);

    connect(list_, &QAbstractItemView::clicked, this, &CRSSDlg::OnRowChosen);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CRSSDlg::OnRowChosen);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        std::unique_ptr<QMenu> menu = MakeContextMenu();
        if (menu) menu->exec(list_->viewport()->mapToGlobal(pos));
    });
    if (results_) results_->SetFeedPane(this);

    poll_.setInterval(kPollIntervalMs);
    shownPoll_ = new ShownPoll(this, poll_, [this] { OnTimer(); });
}

void CRSSDlg::SetStripHeight(int height) {
    header_->setFixedHeight(height);
}

bool CRSSDlg::eventFilter(QObject* watched, QEvent* event) {
    // The header strip stands for the list's column header: a click shows the results pane.
    if (watched == header_ && event->type() == QEvent::MouseButtonPress)
        emit showResultsRequested();
    return CBasePane::eventFilter(watched, event);
}

void CRSSDlg::Shutdown() {
    closing_ = true;
    shownPoll_->Stop();
    scope_->Close();
}

void CRSSDlg::OnTimer() {
    if (closing_) return;
    SendOnTurn(session_.records().feedStage(),
               [this] { return scope_->Post(RequestKind::RssFeedList, feedSort_); });
}

void CRSSDlg::OnFeedsReady(FeedListChange change) {
    if (closing_) return;
    ApplyOnTurn(session_.records().feedStage(), [this, change] {
        lastNotice_ = change;
        ApplyFeeds();
    });
}

void CRSSDlg::RefreshFeedsNow() {
    if (closing_) return;
    StageCounter& stage = session_.records().feedStage();
    bool gone = false;
    const TurnOutcome outcome = SendOnTurn(stage, [this, &gone] {
        const ScopedRun run = scope_->Run(RequestKind::RssFeedList, feedSort_, nullptr, true);
        gone = run.gone;
        return run.succeeded;
    });
    if (outcome != TurnOutcome::kSent || gone) return;
    ApplyOnTurn(stage, [this] { ApplyFeeds(); });
}

void CRSSDlg::ApplyFeeds() {
    // One copy for both lists.
    const FeedRows rows =
        std::make_shared<const std::vector<RssFeedRecord>>(session_.records().rss().Read(
            [](const RssState& state) { return FeedsWithoutItems(state); }));
    const std::vector<RssFeedRecord>& feeds = *rows;
    rows_->Merge(rows);
    if (results_) {
        // The shown feed left the NAS's list (removed elsewhere): its items go with it.
        const QString shown = results_->currentFeedId();
        bool isNumber = false;
        const std::int64_t shownId = shown.toLongLong(&isNumber);
        const bool gone =
            !shown.isEmpty() && shown != kAllFeedsId &&
            (!isNumber || std::none_of(feeds.begin(), feeds.end(),
                                       [&](const RssFeedRecord& f) { return f.id == shownId; }));
        if (gone) results_->ForgetFeed(shown);
        results_->RefreshFeedsOverview(rows);
    }
    emit feedsApplied();
}

QString CRSSDlg::SelectedRowId() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return rows_->index(rows.front().row(), 1).data().toString();
}

void CRSSDlg::OnRowChosen() {
    const QString id = SelectedRowId();
    if (id.isEmpty() || !results_) return;
    emit showResultsRequested();
    if (id == kAllFeedsId) {
        results_->ShowFeeds();
        results_->SetCurrentFeedId(kAllFeedsId);
        // The overview has no selected feed in the records, so the optional is cleared rather than
        // set to -1.
        session_.records().rss().Write([](RssState& state) { state.selectedFeedId.reset(); });
        return;
    }
    results_->ShowItems();
    const std::int64_t feedId = id.toLongLong();
    session_.records().rss().Write([feedId](RssState& state) { state.selectedFeedId = feedId; });
    list_->setFocus();
    // Choosing the feed already shown only brings its pane forward; its items are not loaded
    // again.
    if (id != results_->currentFeedId()) {
        results_->SetCurrentFeedId(id);
        results_->LoadFeedItems(false);
    }
}

// Null when no row is selected, and the caller then shows no menu. Edit and remove are disabled on
// the overview row, which is no feed on the NAS.
std::unique_ptr<QMenu> CRSSDlg::MakeContextMenu() {
    const QString id = SelectedRowId();
    if (id.isEmpty()) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    auto add = [&](int command, int textId, void (CRSSDlg::*run)(), bool enabled) {
        QAction* action = menu->addAction(UiText(textId));
        action->setData(command);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, run);
    };
    const bool feed = id != kAllFeedsId;
    add(32831, rss_text::kAdd, &CRSSDlg::AddFeed, true);
    add(32832, rss_text::kEdit, &CRSSDlg::EditFeed, feed);
    add(32833, rss_text::kRemoveMenu, &CRSSDlg::RemoveFeed, feed);
    return menu;
}

void CRSSDlg::AddFeed() {
    if (results_) results_->AddFeed();
}

void CRSSDlg::EditFeed() {
    const QString id = SelectedRowId();
    if (id.isEmpty() || id == kAllFeedsId) return;
    const std::int64_t feedId = id.toLongLong();
    const std::optional<RssFeedRecord> feed =
        session_.records().rss().Read([feedId](const RssState& state) {
            for (const RssFeedRecord& f : state.feeds)
                if (f.id == feedId) return std::optional<RssFeedRecord>(FeedWithoutItems(f));
            return std::optional<RssFeedRecord>();
        });
    if (!feed) return;
    CRSSAddDlg dialog(session_, nasIndex_, false, id, QString::fromStdU16String(feed->title),
                      QString::fromStdU16String(feed->url), this);
    const RequestScope::Life alive = scope_->life();
    if (dialog.exec() != QDialog::Accepted || !alive) return;
    RefreshFeedsNow();
    if (alive && results_ && results_->currentFeedId() == id) results_->LoadFeedItems(true);
}

void CRSSDlg::RemoveFeed() {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    const QString id = SelectedRowId();
    if (rows.isEmpty() || id == kAllFeedsId) return;
    const QString text = rows_->index(rows.front().row(), 0).data().toString();
    const RequestScope::Life alive = scope_->life();
    if (!AskRemoveFeed(text, this) || !alive) return;
    const ScopedRun removed =
        scope_->Run(RequestKind::RssFeedDelete, args::Text{RssFeedDeleteBody(id.toStdU16String())},
                    nullptr, true);
    if (removed.gone || !removed) return;
    RefreshFeedsNow();
    if (alive && results_) results_->ForgetFeed(id);
}

}  // namespace tandrel
