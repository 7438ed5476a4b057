/*
 * Sets up the main window around a CMainView of NAS pages and passes menu and tray choices on to
 * the view, the app or the hooks. The constructor's order matters: the menus come first, then the
 * kernel that the view is given, then the tray, which connects to the view and to a menu entry.
 * Speeds travel from each page's Downloads panel by signal into the tray's tip and menu. Closing
 * runs through closeEvent, which hides the window, keeps it open, or stores its geometry and
 * closes the pages; the destructor then removes the view before the kernel.
 */
#include "ui/mainframe/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "api/session/nas_session.h"
#include "core/strings/string_table.h"
#include "discovery/kernel/nas_kernel.h"
#include "discovery/link/link_settings.h"
#include "ui/app/ornell_app.h"
#include "ui/desktop/default_handler.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/mainframe/about_dlg.h"
#include "ui/mainframe/language_menu.h"
#include "ui/mainframe/tray_icon.h"
#include "ui/nas/nas_page.h"
#include "ui/nas/nas_sheet.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/speed_colors.h"
#include "ui/toolkit/trace.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// Ids of texts in the string table. Some also serve as the message id handed to Ask or
// ShowMessage.
constexpr int kTextClose = 186;
constexpr int kTextAddNas = 216;
constexpr int kTextRemoveNas = 217;
constexpr int kTextOptions = 250;
constexpr int kTextActions = 309;
constexpr int kTextDoubleClick = 310;
constexpr int kTextCheckUpdates = 312;
constexpr int kTextHelp = 9101;
constexpr int kTextKeepInTray = 9460;
constexpr int kTextQuit = 9462;
constexpr int kTextDefaultHandler = 9463;
constexpr int kTextDefaultHandlerDone = 9464;
constexpr int kTextDefaultHandlerFailed = 9465;
constexpr int kTextPreferencesMenu = 9600;

LinkSettings KernelLinkSettings() {
    LinkSettings link;
    link.servicePath = DefaultServicePath();
    // The line goes through "%s", so a percent sign inside it is printed and not read as a format.
    link.trace = [](const std::string& line) { qCDebug(lcTrace, "%s", line.c_str()); };
    return link;
}

}  // namespace

CMainFrame::CMainFrame(COrnellApp& app, MainFrameHooks hooks)
    : app_(app),
      hooks_(std::move(hooks)),
      kernel_(std::make_unique<CNasKernel>(KernelLinkSettings())) {
    setWindowTitle(UiText(common_text::kProductName));
    setWindowIcon(QIcon(AppIconResource()));
    // Runs before view_ exists. That works because the menu handlers capture `this` and read view_
    // only when an entry is triggered.
    BuildMenus();
    // Initialized before the view receives the pointer. The view does not own the kernel; kernel_
    // does.
    kernel_->Initialize();

    view_ = new CMainView(app_, kernel_.get(), hooks_.runWizard, this);
    setCentralWidget(view_);
    connect(view_, &CMainView::nasMenuEnabled, this, &CMainFrame::SetNasMenuEnabled);
    connect(&app_, &COrnellApp::handOffResumed, view_, &CMainView::ResumeHandOff);
    // The updater's close comes before its installer runs; nobody may be there to answer.
    connect(&app_, &COrnellApp::closeRequested, this, [this] { closeWithoutQuestion_ = true; });
    // The entries that need a NAS start greyed and follow the view's nasMenuEnabled signal from
    // here on.
    SetNasMenuEnabled(false);
    BuildTray();

    // A maximized start leaves placement to the maximized show and checks for no update.
    if (app_.settings().maximized) return;
    Place();
    if (hooks_.launchUpdater) {
        // The check at start passes false, the Help menu's entry passes true.
        hooks_.launchUpdater(false);
    } else {
        app_.LaunchUpdater(false);
    }
}

// The view is deleted by hand because Qt would delete it as a child only in the base class
// destructor, after kernel_ had already been destroyed.
CMainFrame::~CMainFrame() {
    // The pages log out while the kernel still runs; the kernel goes before the window.
    delete view_;
    view_ = nullptr;
    kernel_->Shutdown();
}

void CMainFrame::BuildMenus() {
    actionsMenu_ = menuBar()->addMenu(UiText(kTextActions));
    addNas_ =
        actionsMenu_->addAction(QIcon(QStringLiteral(":/icons/add.svg")), UiText(kTextAddNas));
    removeNas_ = actionsMenu_->addAction(QIcon(QStringLiteral(":/icons/remove.svg")),
                                         UiText(kTextRemoveNas));
    reconnectNas_ = actionsMenu_->addAction(QIcon(QStringLiteral(":/icons/reconnect.svg")),
                                            UiText(common_text::kReconnectNas));
    actionsMenu_->addSeparator();
    // The gear of the Downloads panel opens the same sheet, for the NAS of its page.
    preferences_ = actionsMenu_->addAction(UiText(kTextPreferencesMenu));
    preferences_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    actionsMenu_->addSeparator();
    quit_ = actionsMenu_->addAction(UiText(kTextQuit));
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    optionsMenu_ = menuBar()->addMenu(UiText(kTextOptions));
    doubleClick_ = optionsMenu_->addAction(UiText(kTextDoubleClick));
    keepInTray_ = optionsMenu_->addAction(UiText(kTextKeepInTray));
    keepInTray_->setCheckable(true);
    // Set before toggled is connected further down, so showing the stored choice does not write it
    // back to the settings.
    keepInTray_->setChecked(app_.settings().keepInTray);
    // Never done silently: only this entry makes tandrel the desktop's default.
    defaultHandler_ = optionsMenu_->addAction(UiText(kTextDefaultHandler));
    languageMenu_ = new CLanguageMenu(app_, this);
    optionsMenu_->addMenu(languageMenu_);
    // Linux windows have no system menu: the update check and the about box go to Help.
    helpMenu_ = menuBar()->addMenu(UiText(kTextHelp));
    checkUpdates_ = helpMenu_->addAction(UiText(kTextCheckUpdates));
    about_ = helpMenu_->addAction(UiText(common_text::kAbout));

    // WM_ADD_NAS is posted: the menu closes before the wizard opens.
    connect(addNas_, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, view_, &CMainView::AddNas); });
    connect(removeNas_, &QAction::triggered, this, [this] { view_->RemoveNas(); });
    connect(reconnectNas_, &QAction::triggered, this, [this] { view_->ReconnectNas(); });
    // Posted like Add NAS: the menu closes before the sheet's read waits for the NAS.
    connect(preferences_, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, view_, &CMainView::OpenPreferences); });
    connect(quit_, &QAction::triggered, this, &CMainFrame::Quit);
    connect(doubleClick_, &QAction::triggered, this, [this] { view_->ChooseDoubleClickNas(); });
    connect(checkUpdates_, &QAction::triggered, this, [this] {
        // A hook, when set, replaces the app's own updater start, here as in the constructor.
        if (hooks_.launchUpdater) {
            hooks_.launchUpdater(true);
        } else {
            app_.LaunchUpdater(true);
        }
    });
    connect(about_, &QAction::triggered, this, &CMainFrame::ShowAbout);
    connect(keepInTray_, &QAction::toggled, this,
            [this](bool keep) { SetKeepInTray(app_.store(), app_.settings(), keep); });
    connect(defaultHandler_, &QAction::triggered, this, &CMainFrame::MakeDefaultHandler);
}

void CMainFrame::BuildTray() {
    // The hook's value wins when it is set; otherwise the desktop is asked.
    const bool available = hooks_.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    // Without a tray the entry is greyed but the stored choice is kept. tray_ then stays null, and
    // closeEvent closes the window normally instead of hiding it where nobody could bring it back.
    keepInTray_->setEnabled(available);
    if (!available) return;
    tray_ = new CTrayIcon(this);
    connect(tray_, &CTrayIcon::showRequested, this, [this] { BringWindowToFront(this); });
    connect(tray_, &CTrayIcon::quitRequested, this, &CMainFrame::Quit);
    // The entries are built just before the menu opens, so they need no upkeep while it is hidden.
    connect(tray_->menu(), &QMenu::aboutToShow, this, &CMainFrame::UpdateTrayMenu);
    // Pages appear after the tray is built, so each panel is connected when its page is added.
    connect(view_, &CMainView::pageAdded, this, [this](int slot) {
        if (CNasPage* page = view_->PageForSlot(slot)) {
            connect(page->downloadsPanel(), &CTorrentOptDlg::totalsChanged, this,
                    &CMainFrame::UpdateTrayTip);
            connect(page->downloadsPanel(), &CTorrentOptDlg::speedsRecorded, this, [this] {
                // Redraws the graphs only under an open menu; a hidden one is refilled by
                // aboutToShow.
                if (tray_ && tray_->menu()->isVisible()) UpdateTrayMenu();
            });
        }
        UpdateTrayTip();
    });
    connect(view_->sheet(), &CNasSheet::pageConnectionChanged, this, &CMainFrame::UpdateTrayTip);
}

QStringList CMainFrame::TraySpeedLines() const {
    QStringList lines;
    for (int slot = 0; slot < view_->PageCount(); ++slot) {
        CNasPage* page = view_->PageForSlot(slot);
        // Slots without a page or a connection give no line, so an index in the result is not a
        // slot number. UpdateTrayMenu repeats this test and relies on the same order.
        if (!page || !page->session().IsConnected()) continue;
        lines << page->host() + QStringLiteral(": ") +
                     page->downloadsPanel()->totalsLabel()->text();
    }
    return lines;
}

void CMainFrame::UpdateTrayTip() {
    if (!tray_) return;
    tray_->SetSpeedLines(TraySpeedLines());
    // An open menu shows the same lines as the tip, so both change together.
    if (tray_->menu()->isVisible()) UpdateTrayMenu();
}

void CMainFrame::UpdateTrayMenu() {
    if (!tray_) return;
    // The graphs cover ten minutes: 10 * 60,000 = 600,000 ms.
    constexpr std::int64_t kSparklineSpanMs = 10 * 60'000;
    QMenu* menu = tray_->menu();
    const int height = menu->fontMetrics().height();
    // Scales with the menu font: a height of 16 gives a graph of 64 by 16.
    const QSize size(4 * height, height);
    QList<CTrayIcon::NasEntry> entries;
    const QStringList lines = TraySpeedLines();
    int line = 0;
    for (int slot = 0; slot < view_->PageCount(); ++slot) {
        CNasPage* page = view_->PageForSlot(slot);
        // `line` moves on only for slots that TraySpeedLines also took. With slots 0 and 2
        // connected and 1 not, they use lines[0] and lines[1]. A change to the filter there has to
        // be made here too, or texts and graphs no longer match; the size test keeps the index in
        // range.
        if (!page || !page->session().IsConnected() || line >= lines.size()) continue;
        const CTorrentOptDlg* panel = page->downloadsPanel();
        // SpeedNow reads the panel's own clock, the one its samples are timed with, so the span
        // ends at the right moment even when a different clock was set.
        entries.push_back({lines[line++], SpeedSparkline(panel->speedLog().nas(), panel->SpeedNow(),
                                                         kSparklineSpanMs, size, menu->palette(),
                                                         menu->devicePixelRatioF())});
    }
    tray_->SetNasEntries(entries);
}

void CMainFrame::MakeDefaultHandler() {
    // Reports the outcome in a message box: a fixed text on success, and on failure a text into
    // which LoadText puts the detail.
    const auto done = [this](bool ok, const QString& detail) {
        const int textId = ok ? kTextDefaultHandlerDone : kTextDefaultHandlerFailed;
        const QString text =
            ok ? UiText(textId)
               : QString::fromStdU16String(LoadText(textId, detail.toStdU16String()));
        app_.ShowMessage(textId, text,
                         ok ? AppMessage::Icon::kInformation : AppMessage::Icon::kWarning,
                         UiText(text_id::kAppTitle), this);
    };
    // With an empty hook the argument is left out, so the function's default applies.
    if (hooks_.xdgMime.isEmpty()) {
        tandrel::MakeDefaultHandler(this, done);
    } else {
        tandrel::MakeDefaultHandler(this, done, hooks_.xdgMime);
    }
}

void CMainFrame::Place() {
    const AppSettings& settings = app_.settings();
    QSize size = kDefaultSize;
    // Both sides must be positive. A stored width of 0 with a height of 600 gives the default
    // size, not a mix of the two.
    if (settings.windowWidth > 0 && settings.windowHeight > 0) {
        size = QSize(settings.windowWidth, settings.windowHeight);
    }
    resize(size);
    QPoint position(settings.windowLeft, settings.windowTop);
    // Only -1 for both means that no position is stored; -1 and 40 together are used as they
    // stand.
    if (settings.windowLeft == -1 && settings.windowTop == -1) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // With no primary screen the area is the window's own size at the origin, so the centring
        // below gives 0, 0.
        const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), size);
        // Half of the space left over on each axis: an 800 by 600 window on a 1920 by 1080 screen
        // at the origin lands at 560, 240.
        position = QPoint(area.left() + (area.width() - size.width()) / 2,
                          area.top() + (area.height() - size.height()) / 2);
    }
    move(position);
}

void CMainFrame::SetNasMenuEnabled(bool enabled) {
    removeNas_->setEnabled(enabled);
    reconnectNas_->setEnabled(enabled);
    preferences_->setEnabled(enabled);
}

void CMainFrame::Quit() {
    // Set just for the close() call, which runs closeEvent before it returns. It skips the tray
    // branch but not the question. The reset matters when the user answers no: the next click on
    // the window's close button must hide to the tray again.
    quitting_ = true;
    close();
    quitting_ = false;
}

void CMainFrame::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Kept in the tray: the window goes, the program and its NAS sessions stay.
    if (tray_ && app_.settings().keepInTray && !closeWithoutQuestion_ && !quitting_) {
        hide();
        event->ignore();
        return;
    }
    // The short-circuit keeps the question from being shown at all when the app itself requested
    // the close.
    if (!closeWithoutQuestion_ &&
        !app_.Ask(kTextClose, UiText(kTextClose), AppMessage::Icon::kQuestion, AskButtons::kYesNo,
                  UiText(text_id::kAppTitle), this)) {
        event->ignore();
        return;
    }
    AppSettings& settings = app_.settings();
    settings.maximized = isMaximized();
    settings.minimized = isMinimized();
    // The size and position of a maximized or minimized window are not stored, so the last normal
    // ones remain for a later start.
    if (!isMaximized() && !isMinimized()) {
        settings.windowWidth = width();
        settings.windowHeight = height();
        settings.windowLeft = x();
        settings.windowTop = y();
    }
    qCDebug(lcTrace, "[CMainFrame] closing");
    // The pages end their requests and log out while the window can still show the wait.
    view_->sheet()->CloseAll();
    event->accept();
}

}  // namespace tandrel
