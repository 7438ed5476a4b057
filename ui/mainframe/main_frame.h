#pragma once
// The main window of tandrel: title, menus, placement, the close question, the about box, and
// the discovery kernel the add-NAS wizard lists from. Its client area is CMainView.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "ui/mainframe/main_view.h"

class QAction;
class QMenu;

namespace tandrel {

class CNasKernel;
class COrnellApp;

// What tests replace: the wizard, and the start of the updater.
struct MainFrameHooks {
    CMainView::WizardRunner runWizard;               // null: the add-NAS wizard
    std::function<void(bool active)> launchUpdater;  // null: COrnellApp::LaunchUpdater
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
    QAction* doubleClickAction() const { return doubleClick_; }
    QAction* checkUpdatesAction() const { return checkUpdates_; }
    QAction* aboutAction() const { return about_; }

  public slots:
    // "Remove NAS" and "Reconnect NAS" usable or not.
    void SetNasMenuEnabled(bool enabled);
    void ShowAbout();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void Place();

    COrnellApp& app_;
    MainFrameHooks hooks_;
    std::unique_ptr<CNasKernel> kernel_;
    CMainView* view_ = nullptr;
    bool closeWithoutQuestion_ = false;  // the updater asked for the close
    QMenu* actionsMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* addNas_ = nullptr;
    QAction* removeNas_ = nullptr;
    QAction* reconnectNas_ = nullptr;
    QAction* doubleClick_ = nullptr;
    QAction* checkUpdates_ = nullptr;
    QAction* about_ = nullptr;
};

}  // namespace tandrel
