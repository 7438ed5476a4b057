/*
 * Downloads the installer on a worker and lets the user install it or put it off. The first show
 * starts the worker, which fills outcome_; OnDone then waits for it to end and sets the buttons by
 * whether outcome_ has a path. That path decides the rest: the main button accepts only with one,
 * and reject deletes the file it names.
 */
#include "ui/skyren/update_process_dlg.h"

#include <unistd.h>
#include <QLabel>
#include <QPushButton>

#include "ui/skyren/download_worker.h"
#include "ui/skyren/skyren_texts.h"
#include "ui/skyren/status_panel.h"
#include "ui/toolkit/trace.h"

namespace tandrel::skyren {

// `context` is kept by reference and must outlive the window, while `entry` is copied.
CUpdateProcessDlg::CUpdateProcessDlg(const updater::UpdateContext& context,
                                     const updater::ManifestEntry& entry,
                                     const SkyrenTiming& timing, QWidget* parent)
    : CBaseDlg(parent),
      context_(context),
      entry_(entry),
      timing_(timing),
      panel_(std::make_unique<StatusPanel>(this, SkyrenText(text::kDownloading),
                                           SkyrenText(text::kInstallAndRelaunch))),
      worker_(new DownloadWorker(this)) {
    setWindowTitle(SkyrenText(text::kTitle));
    setObjectName(QStringLiteral("CUpdateProcessDlg"));
    panel_->button()->setEnabled(false);
    // Calls done() directly, not reject(), so the accepted installer stays on disk for the caller.
    // After a failure the path is empty and the same button, then "Ok", gives Rejected.
    connect(panel_->button(), &QPushButton::clicked, this,
            [this] { done(installerPath().empty() ? QDialog::Rejected : QDialog::Accepted); });
    connect(worker_, &DownloadWorker::progress, this,
            [this](int percent) { panel_->SetProgress(percent); });
    connect(worker_, &DownloadWorker::done, this, &CUpdateProcessDlg::OnDone);
}

// Defined here because the header only declares StatusPanel, and unique_ptr needs the full type to
// delete it.
CUpdateProcessDlg::~CUpdateProcessDlg() = default;

void CUpdateProcessDlg::showEvent(QShowEvent* event) {
    CBaseDlg::showEvent(event);
    // A window can get further show events, and a second one must not start another download.
    if (started_) return;
    started_ = true;
    worker_->Start(
        [this](const std::shared_ptr<TransferCancel>& cancel, const updater::ProgressFn& progress) {
            outcome_ = updater::DownloadInstaller(context_, entry_, cancel, progress);
        },
        timing_.downloadPause);
}

void CUpdateProcessDlg::reject() {
    // Closing the window while it downloads stops the download; nothing is installed.
    if (started_ && !finished_) {
        // Stop only asks; Wait must follow before outcome_ is touched, because the worker may
        // still be writing it.
        worker_->Stop();
        worker_->Wait();
        outcome_ = {};
    }
    // "Later" (or closing the window) after the check: nothing runs, and the installer goes.
    // Nothing reuses it: the next check downloads and checks it again.
    if (!outcome_.path.empty()) {
        unlink(outcome_.path.c_str());
        outcome_ = {};
    }
    CBaseDlg::reject();
}

void CUpdateProcessDlg::OnDone() {
    // Joins the worker first, so that outcome_ is complete when read below.
    worker_->Wait();
    finished_ = true;
    qCDebug(lcTrace, "[Skyren] installer: %d %s", static_cast<int>(outcome_.result),
            outcome_.why.c_str());
    if (!outcome_.path.empty()) {
        panel_->firstLine()->setText(SkyrenText(text::kReadyToInstall));
        panel_->SetProgress(100);
        // "Later" exists only after success and goes through reject(), which removes the
        // installer.
        later_ = panel_->AddButton(SkyrenText(text::kLater));
        connect(later_, &QPushButton::clicked, this, &CUpdateProcessDlg::reject);
    } else {
        panel_->ShowEnd(SkyrenText(text::kError), SkyrenText(text::kConnectionFailed), true);
        panel_->button()->setText(SkyrenText(text::kOk));
    }
    panel_->button()->setEnabled(true);
}

}  // namespace tandrel::skyren
