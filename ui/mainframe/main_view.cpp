/*
 * Holds the NAS pages in one sheet, keeps the saved NAS list in step with them, and feeds
 * handed-off torrents to one of them, the bound NAS. The list is loaded from a zero timer after
 * construction; each entry becomes a page, and the hand-off watcher starts once the pages exist.
 * Adding, removing and connection changes end in a check of the binding, which then arms or
 * disarms the hand-off. The watcher reaches the view by a queued call, and one poll takes at most
 * one item from the share buffer. Dialogs and requests run nested event loops here, so flags and
 * guarded pointers are checked again after them.
 */
#include "ui/mainframe/main_view.h"

#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "api/families/pref_records.h"
#include "api/families/task_records.h"
#include "api/session/nas_session.h"
#include "api/upload/upload_item.h"
#include "core/handoff/handoff_item.h"
#include "core/handoff/handoff_watcher.h"
#include "core/handoff/share_buffer.h"
#include "core/settings/app_settings.h"
#include "core/strings/string_table.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/nas/dbclick_set_dlg.h"
#include "ui/nas/handle_wizard_sheet.h"
#include "ui/nas/nas_page.h"
#include "ui/nas/nas_sheet.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/toolkit/trace.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// These ids select the text and are also passed to Ask and ShowMessage beside it, so an id and its
// text have to change together.
constexpr int kTextRemoveNas = 184;
constexpr int kTextTooManyNas = 185;
constexpr int kTextStoreMovedAside = 9141;
constexpr int kTextUnreadableNas = 9142;
constexpr int kTextNoNasYet = 9601;
constexpr int kTextAddNasButton = 9602;
// The hint's width in average characters: a short paragraph, not a line across the window.
constexpr int kHintWidthChars = 44;

// The default wizard runner. `entry` is written only on acceptance, so after a false return the
// caller's entry is as it was.
bool RunWizardSheet(CNasKernel* kernel, CMainView& view, NasEntry& entry) {
    CHandleWizardSheet wizard(kernel, &view);
    if (wizard.Run(view.window()) != QDialog::Accepted) return false;
    entry = wizard.result();
    return true;
}

}  // namespace

// The list is loaded from a zero timer, not here: the loading emits signals and may open dialogs,
// and the owner can connect to the view only once this constructor has returned. The sheet and the
// hint have to exist before that timer fires, since loading uses both.
CMainView::CMainView(COrnellApp& app, CNasKernel* kernel, WizardRunner wizard, QWidget* parent)
    : QWidget(parent), app_(app), kernel_(kernel), wizard_(std::move(wizard)) {
    if (!wizard_) {
        wizard_ = [this](CMainView& view, NasEntry& entry) {
            return RunWizardSheet(kernel_, view, entry);
        };
    }
    // The sheet exists from the start; it is shown once it has a page.
    sheet_ = new CNasSheet(this);
    sheet_->hide();
    connect(sheet_, &CNasSheet::pageConnectionChanged, this, &CMainView::UpdateBinding);
    BuildEmptyHint();
    QTimer::singleShot(0, this, &CMainView::LoadNasList);
}

void CMainView::BuildEmptyHint() {
    auto* hint = new QFrame(this);
    hint->setFrameShape(QFrame::StyledPanel);
    // Readable over the background picture.
    hint->setAutoFillBackground(true);
    emptyHintText_ = new QLabel(UiText(kTextNoNasYet), hint);
    emptyHintText_->setWordWrap(true);
    emptyHintText_->setAlignment(Qt::AlignCenter);
    emptyHintAdd_ = new QPushButton(UiText(kTextAddNasButton), hint);
    auto* inner = new QVBoxLayout(hint);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(12);
    inner->addWidget(emptyHintText_);
    inner->addWidget(emptyHintAdd_, 0, Qt::AlignHCenter);
    emptyHint_ = hint;
    emptyHint_->hide();
    connect(emptyHintAdd_, &QPushButton::clicked, this, &CMainView::AddNas);
}

// Called after each change in the number of pages. The hint is placed before it is shown, because
// resizeEvent leaves a hidden hint where it was and its old geometry may belong to another window
// size.
void CMainView::UpdateEmptyHint() {
    // Not before the list is loaded: saved pages are on their way.
    const bool shown = listLoaded_ && PageCount() == 0;
    if (shown) PlaceEmptyHint();
    emptyHint_->setVisible(shown);
    if (shown) emptyHint_->raise();
}

void CMainView::PlaceEmptyHint() {
    // Placed by hand: a wrapped text in a centred box gets its height only from its width.
    const int margin = 16;
    // With an average character 7 pixels wide the hint wants 44 * 7 = 308 pixels. A view 928 wide
    // allows 928 - 32 = 896, so it gets 308; a view 300 wide cuts it to 268. The outer max keeps
    // the width positive when the view is narrower than its two margins.
    const int width = std::max(1, std::min(kHintWidthChars * fontMetrics().averageCharWidth(),
                                           this->width() - 2 * margin));
    // The height follows from the width just chosen, since a narrower hint wraps its text into
    // more lines. It is then raised to the minimum size hint and finally capped by the view's
    // height less both margins, so the cap wins when the two conflict.
    const int wanted = emptyHint_->hasHeightForWidth() ? emptyHint_->heightForWidth(width)
                                                       : emptyHint_->sizeHint().height();
    const int height = std::min(std::max(wanted, emptyHint_->minimumSizeHint().height()),
                                std::max(1, this->height() - 2 * margin));
    // Right of the picture, which the background draws from the left edge.
    const int left = std::max(
        margin, std::min(this->width() - width - margin, this->width() * 2 / 3 - width / 2));
    // For a view 928 wide and a hint of 308, the hint is centred at two thirds: 618 - 154 = 464,
    // which is below the right limit of 604. In a view 300 wide with a hint of 268 the right
    // limit, 16, wins over 66, and the left margin is the floor.
    emptyHint_->setGeometry(left, (this->height() - height) / 2, width, height);
}

// The watcher's hooks read alive_ and busy_ and post to this object, so it is stopped while all of
// that still exists. Left to member destruction it would go after both flags, which are declared
// later. The sheet is a child widget and is still valid here; QWidget's destructor deletes it
// afterwards.
CMainView::~CMainView() {
    alive_ = false;
    if (watcher_) watcher_->Stop();
    sheet_->CloseAll();
}

CNasPage* CMainView::PageForSlot(int slot) const {
    return sheet_->NasPage(slot);
}

CNasPage* CMainView::ActivePage() const {
    return sheet_->ActiveNasPage();
}

int CMainView::PageCount() const {
    return sheet_->PageCount();
}

// The binding is stored as a host, not as a slot, so it still finds its page after the saved slots
// are renumbered. An empty setting means no binding, and a host without a page gives null.
CNasPage* CMainView::BoundPage() const {
    const std::u16string& bound = app_.settings().doubleClickNas;
    if (bound.empty()) return nullptr;
    return sheet_->FindHost(QString::fromStdU16String(bound));
}

bool CMainView::handOffWatcherWaiting() const {
    return watcher_ && watcher_->IsWaiting();
}

// isHidden() tells whether the sheet itself was hidden, not whether it is on screen. It is
// therefore already false for a shown sheet in a window that has not appeared yet, where
// isVisible() would be false too.
bool CMainView::ShowsBackground() const {
    return sheet_->PageCount() == 0 || sheet_->isHidden();
}

// Runs once. The flag is set before anything else because the messages below run events, and a
// second call arriving meanwhile must not add the pages again. Without a store the load stays
// empty and the start goes on as with an empty list.
void CMainView::LoadNasList() {
    if (listLoaded_) return;
    listLoaded_ = true;
    NasEntriesLoad loaded;
    if (platform::RegistryStore* store = app_.store()) {
        loaded = LoadAllNasEntries(*store, CredentialSettings{});
        if (loaded.status != NasStatus::kOk) {
            qCDebug(lcTrace, "[CMainView] NAS list: %s", NasStatusText(loaded.status));
        }
        // Needed before any save: SaveEntries and AddNas choose their slots from what this leaves
        // free.
        unreadableSlots_ = loaded.UnreadableSlots();
    }
    // Said before the wizard can open; a message box runs events, and the window may go.
    QPointer<CMainView> alive(this);
    ReportStartProblems(loaded);
    if (!alive) return;
    for (const NasEntry& entry : loaded.entries)
        AddPage(entry);
    // A missing slot: the stored list follows the pages again.
    if (loaded.rewriteNeeded) SaveEntries();
    // Started after the pages are added, so that the first poll can already find the bound page.
    StartWatcher();
    UpdateBinding();
    UpdateEmptyHint();
    if (PageCount() == 0) {
        // Deferred so that this function, with its signal below, finishes before the wizard's
        // event loop begins.
        QTimer::singleShot(0, this, &CMainView::AddNas);
        emit nasMenuEnabled(false);
    } else {
        emit nasMenuEnabled(true);
    }
}

void CMainView::ReportStartProblems(const NasEntriesLoad& loaded) {
    const std::string movedAside = app_.TakeMovedAsideStorePath();
    if (!movedAside.empty()) {
        app_.ShowMessage(kTextStoreMovedAside,
                         QString::fromStdU16String(LoadText(kTextStoreMovedAside, movedAside)),
                         AppMessage::Icon::kWarning, UiText(text_id::kAppTitle), window());
    }
    if (loaded.unreadable.empty()) return;
    // Named by host where that much could be read, else by place.
    std::u16string names;
    for (const UnreadableNasEntry& u : loaded.unreadable) {
        qCDebug(lcTrace, "[CMainView] NAS %d unreadable: %s", u.slot, u.problem.c_str());
        if (!names.empty()) names += u", ";
        // Places are counted from 1 for the user: an entry with host "nas1" and one in slot 2
        // without a readable host give "nas1, #3".
        names += u.host.empty() ? u"#" + QString::number(u.slot + 1).toStdU16String() : u.host;
    }
    app_.ShowMessage(kTextUnreadableNas,
                     QString::fromStdU16String(LoadText(kTextUnreadableNas, names)),
                     AppMessage::Icon::kWarning, UiText(text_id::kAppTitle), window());
}

// The limit is the number of usable slots, so each unreadable saved entry lowers it. It is checked
// before the wizard, to spare the user a run that could not be kept, and once more after it.
void CMainView::AddNas() {
    if (PageCount() >= static_cast<int>(UsableSlots().size())) {
        app_.Ask(kTextTooManyNas, UiText(kTextTooManyNas), AppMessage::Icon::kWarning,
                 AskButtons::kOkCancel, UiText(text_id::kAppTitle), window());
        return;
    }
    NasEntry entry;
    if (wizard_(*this, entry)) {
        // The wizard may have taken long; the count is read again.
        const std::vector<int> usable = UsableSlots();
        if (PageCount() >= static_cast<int>(usable.size())) return;
        // Pages fill the usable slots in order. With usable slots 0, 2 and 3 and one page open,
        // the new entry gets usable[1], slot 2, and the unreadable entry in slot 1 is not
        // overwritten.
        entry.slot = usable[PageCount()];
        if (platform::RegistryStore* store = app_.store()) {
            // A failed save is only logged; the page is still added and works for this session.
            NasStatus saved = SaveNasEntry(*store, entry, CredentialSettings{});
            if (saved != NasStatus::kOk) {
                qCDebug(lcTrace, "[CMainView] saving NAS %d: %s", entry.slot, NasStatusText(saved));
            }
        }
        AddPage(entry);
    }
    if (PageCount() > 0) ShowSheet();
    UpdateEmptyHint();
    UpdateBinding();
}

// Shared by the saved list and the wizard. When the sheet gives no page, null is returned and
// neither signal is emitted.
CNasPage* CMainView::AddPage(const NasEntry& entry) {
    CNasPage* page = sheet_->AddNasPage(entry);
    if (!page) return nullptr;
    // A click on a finished-task notice brings the window to the front on that NAS's page.
    connect(page->downloadsPanel(), &CTorrentOptDlg::noticeActivated, this, [this, page] {
        // The index is looked up at the click, not captured, because removing another page can
        // shift it.
        sheet_->SetActivePage(sheet_->IndexOf(page));
        BringWindowToFront(window());
    });
    ShowSheet();
    UpdateEmptyHint();
    emit nasMenuEnabled(true);
    emit pageAdded(page->slot());
    return page;
}

void CMainView::ShowSheet() {
    sheet_->setGeometry(rect());
    if (sheet_->isHidden()) sheet_->show();
    update();
}

void CMainView::RemoveNas() {
    CNasPage* page = ActivePage();
    if (!page) return;
    // The host is copied out before the question, whose event loop may outlast the page.
    const QString host = page->host();
    if (!app_.Ask(kTextRemoveNas,
                  QString::fromStdU16String(LoadText(kTextRemoveNas, host.toStdU16String())),
                  AppMessage::Icon::kQuestion, AskButtons::kOkCancel, UiText(text_id::kAppTitle),
                  window())) {
        return;
    }
    // The order matters: the page goes first, so that the saved list is built from the remaining
    // pages and the binding check no longer finds the removed host.
    sheet_->RemoveActiveNas();
    SaveEntries();
    UpdateBinding();
    if (PageCount() == 0) {
        sheet_->hide();
        UpdateEmptyHint();
        emit nasMenuEnabled(false);
        update();
    }
}

void CMainView::ReconnectNas() {
    if (PageCount() == 0) return;
    sheet_->ReconnectActiveNas();
}

void CMainView::OpenPreferences() {
    if (CNasPage* page = ActivePage()) page->downloadsPanel()->OpenPreferences();
}

void CMainView::ChooseDoubleClickNas() {
    CDBClickSetDlg dialog(QString::fromStdU16String(app_.settings().doubleClickNas),
                          sheet_->Hosts(), window());
    dialog.exec();
    SetDoubleClickNas(app_.store(), app_.settings(), dialog.binding().toStdU16String());
    UpdateHandOffArming();
}

// Rewrites the whole list from the sheet and renumbers it over the usable slots. If slot 1 is
// unreadable, three pages are saved in slots 0, 2 and 3. The unreadable slots are passed along so
// that the save can leave them alone. Without a store nothing is written.
void CMainView::SaveEntries() {
    platform::RegistryStore* store = app_.store();
    if (!store) return;
    std::vector<NasEntry> entries = sheet_->Entries();
    const std::vector<int> usable = UsableSlots();
    // Pages beyond the usable slots cannot happen: adding stops there.
    if (entries.size() > usable.size()) entries.resize(usable.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].slot = usable[i];
    NasStatus saved = SaveAllNasEntries(*store, entries, CredentialSettings{}, unreadableSlots_);
    if (saved != NasStatus::kOk) {
        qCDebug(lcTrace, "[CMainView] saving the NAS list: %s", NasStatusText(saved));
    }
}

// Without pages the binding is cleared; with pages but no match it falls back to page 0. A binding
// that still has its page is kept, even while that NAS is disconnected, so a dropped connection
// does not redirect torrents to another NAS.
void CMainView::UpdateBinding() {
    AppSettings& settings = app_.settings();
    if (PageCount() == 0) {
        if (!settings.doubleClickNas.empty()) SetDoubleClickNas(app_.store(), settings, u"");
    } else if (!BoundPage()) {
        SetDoubleClickNas(app_.store(), settings, PageForSlot(0)->host().toStdU16String());
    }
    UpdateHandOffArming();
}

void CMainView::UpdateHandOffArming() {
    CNasPage* bound = BoundPage();
    if (bound && bound->session().IsConnected()) {
        // Items left waiting while the bound NAS was away are taken now.
        if (watcher_) watcher_->Resume();
        if (!armed_) {
            app_.EnableHandOff();
            armed_ = true;
            qCDebug(lcTrace, "[HandOff] armed for %s", qPrintable(bound->host()));
            if (watcher_) watcher_->Resume();
        }
        return;
    }
    // With an empty buffer armed_ keeps its value, so a connection that drops and returns with
    // nothing waiting causes no disarming and no second arming.
    if (armed_ && !app_.shareBuffer().IsEmpty()) {
        armed_ = false;
        qCDebug(lcTrace, "[HandOff] disarmed");
        app_.DisableHandOff(window());
    }
}

// The hooks are matched by position, so their order must follow the Hooks struct. They hold `this`
// and a reference to the application's buffer, both of which must outlive the running watcher. The
// poll is queued by name: it runs from this object's event loop whichever thread calls the hook,
// and OnHandOffPoll has to stay an invokable slot with that exact name.
void CMainView::StartWatcher() {
    if (watcher_) return;
    CShareBuffer& buffer = app_.shareBuffer();
    HandOffWatcher::Hooks hooks{
        [&buffer] { return buffer.IsEmpty(); },
        [this] { return busy_.load(); },
        [this] { return alive_.load(); },
        [this] { QMetaObject::invokeMethod(this, "OnHandOffPoll", Qt::QueuedConnection); },
    };
    watcher_ = std::make_unique<HandOffWatcher>(std::move(hooks));
    watcher_->Start();
}

void CMainView::ResumeHandOff() {
    if (watcher_) watcher_->Resume();
}

void CMainView::OnHandOffPoll() {
    // A hand-off runs requests the user waits for: not in the middle of another one.
    if (UiRequestWaiter::ForApplication().PutOffWhileWaiting(this, [this] { OnHandOffPoll(); }))
        return;
    // A poll queued before the busy flag was set can arrive inside the confirmation's own
    // event loop: one item at a time.
    if (busy_.exchange(true)) return;
    ++polls_;
    QPointer<CMainView> alive(this);
    bool uploaded = false;
    CNasPage* page = BoundPage();
    if (page && page->session().IsConnected()) {
        // Popped only after the connection check, so items stay in the buffer while the bound NAS
        // is away.
        const std::u16string text = app_.shareBuffer().Pop();
        if (!text.empty()) {
            // The bound NAS's tab comes forward only for an item it takes: a waiting item must
            // not pull the user away from the tab they chose.
            sheet_->SetActivePage(sheet_->IndexOf(page));
            qCDebug(lcTrace, "[HandOff] %s", qPrintable(QString::fromStdU16String(text)));
            if (std::optional<HandOffItem> item = DecodeHandOffItem(text)) {
                uploaded = HandOffItemTo(*page, *item);
            }
        }
    }
    // The upload and its dialog run events in which the view may be destroyed; past this point
    // members are used again.
    if (!alive) return;
    // Nothing can be taken until the bound NAS connects, which resumes the watcher.
    if (!(page && page->session().IsConnected()) && watcher_) watcher_->Pause();
    // Cleared before the signal, so that a slot asking handOffBusy() sees the item as finished.
    busy_ = false;
    emit handOffHandled(uploaded);
    if (!uploaded) UpdateHandOffArming();
}

// Returns whether the NAS took the item, not whether the user accepted the dialog: once the upload
// has succeeded the result is true, even if the page closes or the dialog is cancelled.
bool CMainView::HandOffItemTo(CNasPage& target, const HandOffItem& item) {
    QPointer<CNasPage> page(&target);
    NasSession& session = target.session();
    UploadItem upload;
    upload.source = item.value;
    bool uploaded = false;
    if (item.kind == HandOffKind::kMagnet) {
        uploaded = session.RunRequest(RequestKind::TorrentAddUrl, args::Text{item.value},
                                      &upload.torrent, true);
    } else {
        // Any kind other than a magnet is treated as a local file: the full path is the source,
        // and its last part, "a.torrent" for "/tmp/a.torrent", is sent as the name.
        const QString path = QString::fromStdU16String(item.value);
        const args::Upload file{item.value, QFileInfo(path).fileName().toStdU16String()};
        uploaded = session.RunRequest(RequestKind::TorrentUpload, file, &upload.torrent, true);
    }
    // The session is reached through the page, so it is not used again once the page is gone.
    if (!uploaded || !page) return uploaded;

    // The NAS's default download folder presets the dialog; without it the user browses.
    PreferencesRecord prefs;
    session.RunRequest(RequestKind::GetPref, {}, &prefs, true);
    // The preferences request may run events too, so the page is checked a second time; one that
    // is already closing gets no dialog either.
    CNasPage* stillThere = page.data();
    if (stillThere == nullptr || stillThere->closing()) return true;
    CTaskContentAskDlg dialog(window(), session, upload, false, prefs.prefs.defaultFolder);
    qCDebug(lcTrace, "[HandOff] contents of %s",
            qPrintable(QString::fromStdU16String(upload.DisplayName())));
    const bool added = dialog.exec() == QDialog::Accepted;
    qCDebug(lcTrace, "[HandOff] %s", added ? "added" : "not added");
    return true;
}

void CMainView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!ShowsBackground()) return;
    QPainter painter(this);
    // Filled first, so a picture that cannot be loaded still leaves a plain window colour.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QSvgRenderer background(QStringLiteral(":/icons/main-background.svg"));
    if (!background.isValid()) return;
    QSize picture = background.defaultSize();
    // Expanding covers the whole view and lets the surplus run over. A 400 by 300 picture in a 928
    // by 551 view becomes 928 by 696; drawn from the top left, its lowest 145 pixels are clipped.
    picture.scale(size(), Qt::KeepAspectRatioByExpanding);
    painter.setClipRect(rect());
    background.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture)));
}

void CMainView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resized even while hidden; the view has no layout that would do it.
    sheet_->setGeometry(rect());
    if (!emptyHint_->isHidden()) PlaceEmptyHint();
}

}  // namespace tandrel
