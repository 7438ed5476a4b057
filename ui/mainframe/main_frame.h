#pragma once
// The main window of tandrel: title, menus, placement, the close question, the about box, the
// tray icon, and the discovery kernel the add-NAS wizard lists from. Its client area is CMainView.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "ui/mainframe/main_view.h"

class QAction;
class QMenu;

namespace tandrel {

class CNasKernel;
class CLanguageMenu;
class COrnellApp;
class CTrayIcon;

// What tests replace: the wizard, the start of the updater, whether the desktop has a tray.
struct MainFrameHooks {
    CMainView::WizardRunner runWizard;               // null: the add-NAS wizard
    std::function<void(bool active)> launchUpdater;  // null: COrnellApp::LaunchUpdater
    std::optional<bool> trayAvailable;               // none: QSystemTrayIcon tells
    QString xdgMime;                                 // empty: xdg-mime from the PATH
};

class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr QSize kDefaultSize{928, 551};

    explicit CMainFrame(COrnellApp& app, MainFrameHooks hooks = {});
    ~CMainFrame() override;

    CMainView* view() const { return view_; }
    CNasKernel* kernel() const { return kernel_.get(); }

    QMenu* actionsMenu() const { return actionsMenu_; }
    QMenu* optionsMenu() const { return optionsMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QAction* addNasAction() const { return addNas_; }
    QAction* removeNasAction() const { return removeNas_; }
    QAction* reconnectNasAction() const { return reconnectNas_; }
    QAction* preferencesAction() const { return preferences_; }
    QAction* quitAction() const { return quit_; }
    QAction* doubleClickAction() const { return doubleClick_; }
    QAction* checkUpdatesAction() const { return checkUpdates_; }
    QAction* aboutAction() const { return about_; }
    QAction* keepInTrayAction() const { return keepInTray_; }
    QAction* defaultHandlerAction() const { return defaultHandler_; }
    CLanguageMenu* languageMenu() const { return languageMenu_; }
    // Null where the desktop has no tray.
    CTrayIcon* trayIcon() const { return tray_; }

  public slots:
    // "Remove NAS", "Reconnect NAS" and "Preferences..." usable or not.
    void SetNasMenuEnabled(bool enabled);
    void ShowAbout();
    // Ends the program as the tray's Quit does: the close question, no hiding in the tray.
    void Quit();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void BuildTray();
    void Place();
    void UpdateTrayTip();
    // The tray menu's NAS lines and sparklines: drawn when it opens and, while it is open, after
    // each poll; never while it is closed.
    void UpdateTrayMenu();
    QStringList TraySpeedLines() const;
    void MakeDefaultHandler();

    COrnellApp& app_;
    MainFrameHooks hooks_;
    std::unique_ptr<CNasKernel> kernel_;
    CMainView* view_ = nullptr;
    bool closeWithoutQuestion_ = false;  // the updater asked for the close
    bool quitting_ = false;              // Quit (the menu's or the tray's): no hiding in the tray
    CTrayIcon* tray_ = nullptr;
    QMenu* actionsMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    CLanguageMenu* languageMenu_ = nullptr;
    QAction* addNas_ = nullptr;
    QAction* removeNas_ = nullptr;
    QAction* reconnectNas_ = nullptr;
    QAction* preferences_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* doubleClick_ = nullptr;
    QAction* checkUpdates_ = nullptr;
    QAction* about_ = nullptr;
    QAction* keepInTray_ = nullptr;
    QAction* defaultHandler_ = nullptr;
};

}  // namespace tandrel
