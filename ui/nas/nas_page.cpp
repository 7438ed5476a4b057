#include "ui/nas/nas_page.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "api/session/connection_status.h"
#include "api/session/nas_session.h"
#include "api/session/reconnect_schedule.h"
#include "api/session/saved_connection.h"
#include "ui/adding/dropped_items.h"
#include "ui/details/info_dlg.h"
#include "ui/downloads/dl_display_sel_dlg.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/nas/background_login.h"
#include "ui/nas/reconnect_countdown.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/rss/rss_dlg.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/search/torrent_search_dlg.h"
#include "ui/search/ts_result_dlg.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/split_container.h"
#include "ui/toolkit/trace.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextCannotConnect = 219;
constexpr int kTextNotConnected = 9140;
constexpr int kTextWaitingForNas = 9030;
constexpr int kTextReconnectingIn = 9143;
constexpr int kTextReconnectNow = 9144;
// How often a try that fell due during another window's login wait looks again.
constexpr int kPutOffMs = 250;

// The page's areas in dialog units.
constexpr QSize kPageArea(475, 284);
constexpr QSize kLeftPart(100, 284);
// The heights add up on each side: 212 for the upper left and 72 for RSS make 284, as do 176 and
// 108 on the right.
constexpr QSize kUpperLeft(100, 212);
constexpr QSize kCategoryPane(100, 96);
constexpr QSize kRssPane(100, 72);
constexpr QSize kRightPart(398, 284);
constexpr QSize kDownloadsPanel(398, 176);
constexpr QSize kDetailsPanel(398, 108);
// Neither side of the page split may shrink below this.
constexpr int kMinSide = 20;

QSize Pixels(const QFont& font, QSize units) {
    return QSize(DluToPixelsX(font, units.width()), DluToPixelsY(font, units.height()));
}

}  // namespace

CNasPage::CNasPage(const NasEntry& entry, int slot, const SessionSettings& settings,
                   QWidget* parent)
    : CBasePropPage(parent),
      entry_(entry),
      slot_(slot),
      session_(std::make_unique<NasSession>(settings)) {
    entry_.slot = slot;
    session_->SetConnection(ConnectionFromEntry(entry_));
    countdown_ = new CReconnectCountdown(this);
    countdown_->SetSchedule(ReconnectSchedule(settings.reconnectWaits));
    backgroundLogin_ = new CBackgroundLogin(*session_, this);
    hooks_ = new UiSessionHooks(this, this);
    observer_ = new UiConnectionObserver(this);
    // The page says itself why its NAS is not connected; a box would say it again over Reconnect.
    hooks_->SetConnectionMessagesToOwner(true);
    connect(hooks_, &UiSessionHooks::connectionMessage, this, [this] {
        if (!session_->IsConnected()) ShowPanes(false);
        UpdateOfflineTexts();
    });
    session_->SetMessageSink(hooks_);
    session_->SetRequestWaiter(&UiRequestWaiter::ForApplication());
    session_->SetConnectionObserver(observer_);
    connect(observer_, &UiConnectionObserver::nasOffline, this, [this] {
        ShowPanes(false);
        emit connectionChanged();
        PlanRetry();
    });
    connect(observer_, &UiConnectionObserver::nasOnline, this, [this] {
        OnConnectedNow();
        ShowPanes(true);
        emit connectionChanged();
    });
    connect(countdown_, &CReconnectCountdown::secondsLeftChanged, this,
            &CNasPage::UpdateOfflineTexts);
    connect(countdown_, &CReconnectCountdown::due, this, &CNasPage::TryByItself);
    connect(backgroundLogin_, &CBackgroundLogin::finished, this, &CNasPage::OnTryFinished);
    BuildPanes();
    BuildOfflinePane();
    setAcceptDrops(true);
    // A failed reconnect can leave another reason than the one the panes went away with.
    connect(this, &CNasPage::connectionChanged, this, &CNasPage::UpdateOfflineTexts);
    session_->StartMonitor();
}

CNasPage::~CNasPage() {
    // No event loop inside a destructor: a page closed only now ends its requests in place.
    session_->SetRequestWaiter(nullptr);
    // session_ is destroyed before the base class deletes the child panes, which were given the
    // session, so they must be stopped by then.
    Close();
}

void CNasPage::BuildPanes() {
    const QFont& font = this->font();
    // The order follows what the constructors take: details_ before downloads_, downloads_ before
    // category_, and each result panel before the pane that is handed it.
    details_ = new CInfoDlg(*session_, slot_, this);
    downloads_ = new CTorrentOptDlg(*session_, slot_, details_, this);
    category_ = new CDLDisplaySelDlg(downloads_, this);
    searchResults_ = new CTSResultDlg(*session_, slot_, this);
    searchPane_ = new CTorrentSearchDlg(*session_, slot_, searchResults_, this);
    rssResults_ = new CRSSResultDlg(*session_, slot_, RssSortShare::ForApplication(), this);
    rssPane_ = new CRSSDlg(*session_, slot_, rssResults_, this);

    // One strip height for all three, so the search and RSS strips match the Downloads toolbar.
    const int strip = downloads_->ToolbarHeight();
    searchPane_->SetStripHeight(strip);
    rssPane_->SetStripHeight(strip);

    // The left side is as wide as the longest category name needs (longer in some languages).
    const int leftWidth = std::max(Pixels(font, kLeftPart).width(), category_->WidthForRows());
    // Only the height comes from the dialog units. If 100 units are 150 pixels and the category
    // names need 180, the left side is 180 wide.
    const auto left = [&](QSize units) { return QSize(leftWidth, Pixels(font, units).height()); };
    category_->resize(left(kCategoryPane));
    upperLeft_ = new CSplitContainer(this);
    upperLeft_->Create(QRect(QPoint(0, 0), left(kUpperLeft)), category_, searchPane_,
                       CSplitContainer::Orientation::kTopBottom);
    rssPane_->resize(left(kRssPane));
    leftPart_ = new CSplitContainer(this);
    leftPart_->Create(QRect(QPoint(0, 0), left(kLeftPart)), upperLeft_, rssPane_,
                      CSplitContainer::Orientation::kTopBottom);

    downloads_->resize(Pixels(font, kDownloadsPanel));
    details_->resize(Pixels(font, kDetailsPanel));
    rightPart_ = new CSplitContainer(this);
    rightPart_->Create(QRect(QPoint(0, 0), Pixels(font, kRightPart)), downloads_, details_,
                       CSplitContainer::Orientation::kTopBottom);

    pageSplit_ = new CSplitContainer(this);
    pageSplit_->Create(QRect(QPoint(0, 0), Pixels(font, kPageArea)), leftPart_, rightPart_,
                       CSplitContainer::Orientation::kSideBySide);
    pageSplit_->SetMinPaneSizes(kMinSide, kMinSide);
    // These two are not in the split at first; they wait hidden until ShowRightPane() puts one in
    // the place of rightPart_.
    for (QWidget* panel : std::initializer_list<QWidget*>{rssResults_, searchResults_}) {
        panel->setParent(pageSplit_);
        panel->hide();
    }
    connect(searchPane_, &CTorrentSearchDlg::showResultsRequested, this,
            [this] { ShowRightPane(RightPane::kSearchResults); });
    connect(rssPane_, &CRSSDlg::showResultsRequested, this,
            [this] { ShowRightPane(RightPane::kRssResults); });
    connect(category_, &CDLDisplaySelDlg::showDownloadsRequested, this,
            [this] { ShowRightPane(RightPane::kDownloads); });
    // Files dropped on the task list wait for the upload flow of the adding dialogs; until then
    // nothing takes them.
}

void CNasPage::BuildOfflinePane() {
    offline_ = new QWidget(this);
    offline_->setObjectName(QStringLiteral("offlinePane"));
    offlineTitle_ = new QLabel(offline_);
    QFont bold = offlineTitle_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    offlineTitle_->setFont(bold);
    offlineTitle_->setAlignment(Qt::AlignCenter);
    offlineMessage_ = new QLabel(offline_);
    offlineMessage_->setAlignment(Qt::AlignCenter);
    offlineMessage_->setWordWrap(true);
    offlineMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reconnectLine_ = new QLabel(offline_);
    reconnectLine_->setAlignment(Qt::AlignCenter);
    reconnectLine_->hide();
    reconnect_ = new QPushButton(UiText(common_text::kReconnectNas), offline_);
    connect(reconnect_, &QPushButton::clicked, this, &CNasPage::Reconnect);
    auto* layout = new QVBoxLayout(offline_);
    layout->addStretch(1);
    layout->addWidget(offlineTitle_);
    layout->addWidget(offlineMessage_);
    layout->addWidget(reconnectLine_);
    layout->addSpacing(DluToPixelsY(font(), 7));
    layout->addWidget(reconnect_, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    offline_->hide();
}

void CNasPage::UpdateOfflineTexts() {
    if (panesShown_) return;
    offlineTitle_->setText(QString::fromStdU16String(LoadText(kTextNotConnected, entry_.host)));
    // A status without a message of its own (still connecting) is shown as unreachable.
    const int id = ConnectionMessageId(session_->status());
    offlineMessage_->setText(UiText(id != 0 ? id : kTextCannotConnect));
    const bool trying = backgroundLogin_->running();
    const bool planned = countdown_->armed();
    if (trying) {
        reconnectLine_->setText(
            QString::fromStdU16String(LoadText(kTextWaitingForNas, entry_.host)));
    } else if (planned) {
        reconnectLine_->setText(
            QString::fromStdU16String(LoadText(kTextReconnectingIn, countdown_->secondsLeft())));
    }
    reconnectLine_->setVisible(trying || planned);
    reconnect_->setText(UiText(trying || planned ? kTextReconnectNow : common_text::kReconnectNas));
}

bool CNasPage::tryingByItself() const {
    return backgroundLogin_->running();
}

NasSession& CNasPage::session() {
    return *session_;
}

const NasSession& CNasPage::session() const {
    return *session_;
}

NasEntry CNasPage::entry() const {
    NasEntry copy = entry_;
    copy.slot = slot_;
    return copy;
}

QString CNasPage::host() const {
    return QString::fromStdU16String(entry_.host);
}

void CNasPage::SetSlot(int slot) {
    slot_ = slot;
    entry_.slot = slot;
    // category_ was made without a slot and so gets none here.
    downloads_->SetNasIndex(slot);
    details_->SetNasIndex(slot);
    searchPane_->SetNasIndex(slot);
    searchResults_->SetNasIndex(slot);
    rssPane_->SetNasIndex(slot);
    rssResults_->SetNasIndex(slot);
}

void CNasPage::SetClosing() {
    closing_ = true;
    session_->SetClosing(true);
    countdown_->Stop();
    backgroundLogin_->Cancel();
}

void CNasPage::OnPageActivated() {
    if (!firstActivation_) return;
    // Cleared before the queued login, so another activation in the meantime does not start a
    // second one.
    firstActivation_ = false;
    // After the sheet has finished adding or switching pages: the login runs a modal window.
    QTimer::singleShot(0, this, &CNasPage::RunFirstActivation);
}

void CNasPage::RunFirstActivation() {
    // The page may have begun to close since the timer was set, or while the call was put off: the
    // lambda below starts this function from the top again.
    if (closing_) return;
    if (UiRequestWaiter::ForApplication().PutOffWhileWaiting(this,
                                                             [this] { RunFirstActivation(); }))
        return;
    ConnectNow();
}

void CNasPage::Reconnect() {
    if (closing_ || userLoginRunning_ || session_->IsConnected()) return;
    if (backgroundLogin_->running()) {
        // Ends at once; the user's login follows when its thread has returned.
        reconnectAfterTry_ = true;
        backgroundLogin_->Cancel();
        return;
    }
    ConnectNow();
}

void CNasPage::ConnectNow() {
    QPointer<CNasPage> alive(this);
    // The user waits now: the page tries nothing by itself meanwhile.
    countdown_->Stop();
    userLoginRunning_ = true;
    bool gaveUp = false;
    if (session_->NeedsLogin()) {
        qCDebug(lcTrace, "[CNasPage] login %s", qPrintable(host()));
        CWaitNASResponseDlg wait(*session_, CWaitNASResponseDlg::kLogin, host(), this);
        gaveUp = wait.exec() != QDialog::Accepted;
    } else if (session_->IsAppMissing()) {
        gaveUp = session_->RunRequest(RequestKind::AppInfoInstalled, {}, nullptr, true).cancelled;
    }
    if (!alive) return;
    userLoginRunning_ = false;
    userStopped_ = gaveUp;
    if (session_->IsConnected()) {
        OnConnectedNow();
        // The panel's own requests were refused until now; its poll would ask only seconds later.
        downloads_->OnLoggedIn();
    }
    emit connectionChanged();
    PlanRetry();
}

void CNasPage::PlanRetry() {
    // A refused login, a certificate to decide on, a login the user gave up and a closing page
    // wait for the user; so does a connected NAS.
    if (closing_ || userStopped_ || session_->IsConnected() ||
        !ComesBackByItself(session_->status())) {
        countdown_->Stop();
    } else if (!userLoginRunning_ && !backgroundLogin_->running()) {
        countdown_->Arm();
    }
    UpdateOfflineTexts();
}

void CNasPage::TryByItself() {
    // A newer plan, the user's own login or a NAS back by other means supersede this try.
    if (closing_ || userStopped_ || userLoginRunning_ || countdown_->armed() ||
        session_->IsConnected())
        return;
    // Not while the user waits for a NAS, here or in another window: the try comes after.
    if (UiRequestWaiter::ForApplication().PutOffWhileWaiting(this, [this] { TryByItself(); })) {
        UpdateOfflineTexts();
        return;
    }
    if (CWaitNASResponseDlg::openCount() > 0) {
        QTimer::singleShot(kPutOffMs, this, &CNasPage::TryByItself);
        UpdateOfflineTexts();
        return;
    }
    if (!backgroundLogin_->Start()) return;
    ++automaticTries_;
    qCDebug(lcTrace, "[CNasPage] %s try %d by itself", qPrintable(host()), automaticTries_);
    UpdateOfflineTexts();
}

void CNasPage::OnTryFinished() {
    if (closing_) return;
    if (session_->IsConnected()) {
        OnConnectedNow();
        ShowPanes(true);
        downloads_->OnLoggedIn();
        emit connectionChanged();
        return;
    }
    emit connectionChanged();
    if (reconnectAfterTry_) {
        reconnectAfterTry_ = false;
        ConnectNow();
        return;
    }
    PlanRetry();
}

void CNasPage::OnConnectedNow() {
    countdown_->Connected();
    userStopped_ = false;
    reconnectAfterTry_ = false;
}

void CNasPage::ShowPanes(bool shown) {
    // panesShownChanged() goes out only for a real change, and not once Close() has begun.
    if (closed_ || panesShown_ == shown) return;
    panesShown_ = shown;
    pageSplit_->setVisible(shown);
    // Needs the new panesShown_, and runs before the pane becomes visible so that no old text
    // appears.
    UpdateOfflineTexts();
    offline_->setVisible(!shown);
    qCDebug(lcTrace, "[CNasPage] %s panes %s", qPrintable(host()), shown ? "shown" : "hidden");
    emit panesShownChanged(shown);
    update();
}

QWidget* CNasPage::RightWidget(RightPane pane) const {
    switch (pane) {
        case RightPane::kRssResults:
            return rssResults_;
        case RightPane::kSearchResults:
            return searchResults_;
        case RightPane::kDownloads:
            break;
    }
    // Downloads stands for the whole right part, the task panel with the details below it.
    return rightPart_;
}

void CNasPage::ShowRightPane(RightPane pane) {
    if (pane == rightPane_) return;
    // Pane 1 is the right side. The replaced widget is hidden, not deleted, as a later switch puts
    // it back.
    QWidget* old = pageSplit_->ReplacePane(1, RightWidget(pane));
    if (old) old->hide();
    rightPane_ = pane;
}

void CNasPage::Close() {
    if (closed_) return;
    closed_ = true;
    SetClosing();
    // A try by itself ends at once; its thread must be done before the session goes.
    backgroundLogin_->End();
    // Notices of requests still running go nowhere from here on, so the wait below cannot
    // block a worker that is sending one.
    downloads_->Shutdown();
    details_->Shutdown();
    searchPane_->Shutdown();
    rssPane_->Shutdown();
    session_->StopMonitor();
    session_->SetConnectionObserver(nullptr);
    if (session_->loginHeld()) session_->RunRequest(RequestKind::Logout, {}, nullptr, true);
    session_->SetMessageSink(nullptr);
    session_->SetRequestWaiter(nullptr);
}

bool CNasPage::TakesDrop(const QMimeData* mime) const {
    return !closing() && session_->IsConnected() && !UploadItemsFromDrop(mime).isEmpty();
}

void CNasPage::dragEnterEvent(QDragEnterEvent* event) {
    if (TakesDrop(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CNasPage::dragMoveEvent(QDragMoveEvent* event) {
    if (TakesDrop(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CNasPage::dropEvent(QDropEvent* event) {
    // Tested again, because the connection can be lost between the drag and the drop.
    if (!TakesDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // Copied out now: the event's mime data may not be used once this handler has returned.
    const QStringList items = UploadItemsFromDrop(event->mimeData());
    event->acceptProposedAction();
    // After the drop has ended: the upload waits for the NAS, the dragging program must not.
    QMetaObject::invokeMethod(
        downloads_, [panel = downloads_, items] { panel->AddTorrentItems(items); },
        Qt::QueuedConnection);
}

void CNasPage::resizeEvent(QResizeEvent* event) {
    CBasePropPage::resizeEvent(event);
    // Both get the full area, the hidden one too, so it fits at once when ShowPanes() switches.
    pageSplit_->setGeometry(rect());
    offline_->setGeometry(rect());
}

}  // namespace tandrel
