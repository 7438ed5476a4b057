#pragma once
// The download window: downloads the installer with progress and checks it against the signed
// manifest; "Install and Relaunch" is enabled once the installer verified, beside "Later"; "Ok"
// after a failure. Closing the window (or "Later") once the installer verified deletes it: the
// next check downloads it again.

#include <memory>

#include "ui/skyren/skyren_timing.h"
#include "ui/toolkit/base_dlg.h"
#include "updater/update_check.h"

class QPushButton;

namespace tandrel::skyren {

class DownloadWorker;
class StatusPanel;

class CUpdateProcessDlg : public CBaseDlg {
    Q_OBJECT

  public:
    CUpdateProcessDlg(const updater::UpdateContext& context, const updater::ManifestEntry& entry,
                      const SkyrenTiming& timing, QWidget* parent = nullptr);
    ~CUpdateProcessDlg() override;

    // The verified installer; empty unless the download succeeded and its check passed.
    const std::string& installerPath() const { return outcome_.path; }
    StatusPanel& panel() { return *panel_; }
    // "Later", made once the installer verified; null before.
    QPushButton* laterButton() const { return later_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    void OnDone();

    const updater::UpdateContext& context_;
    updater::ManifestEntry entry_;
    SkyrenTiming timing_;
    std::unique_ptr<StatusPanel> panel_;
    DownloadWorker* worker_;
    QPushButton* later_ = nullptr;
    updater::InstallerOutcome outcome_;  // written by the worker, read after it ended
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace tandrel::skyren
