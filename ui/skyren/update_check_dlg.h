#pragma once
// The check window: downloads and verifies the manifest with progress and Stop, then closes
// with OK when an update is offered, or shows the up-to-date or the error state.

#include <memory>

#include "ui/skyren/skyren_timing.h"
#include "ui/toolkit/base_dlg.h"
#include "updater/update_check.h"

namespace tandrel::skyren {

class DownloadWorker;
class StatusPanel;

class CUpdateCheckDlg : public CBaseDlg {
    Q_OBJECT

  public:
    CUpdateCheckDlg(const updater::UpdateContext& context, const SkyrenTiming& timing,
                    QWidget* parent = nullptr);
    ~CUpdateCheckDlg() override;

    // The offered update, once the window closed with OK.
    const updater::ManifestEntry& entry() const { return outcome_.entry; }
    StatusPanel& panel() { return *panel_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    void OnButton();
    void OnDone();

    const updater::UpdateContext& context_;
    SkyrenTiming timing_;
    std::unique_ptr<StatusPanel> panel_;
    DownloadWorker* worker_;
    updater::CheckOutcome outcome_;  // written by the worker, read after it ended
    bool started_ = false;
    bool finished_ = false;
    bool stopping_ = false;
};

}  // namespace tandrel::skyren
