/*
 * Runs the manifest check through a worker while the window shows its progress, then closes or
 * stays open with an end state. The first showEvent() starts the worker, whose function fills
 * outcome_; OnDone() reads it once the worker has ended. The flags started_, finished_ and
 * stopping_ give the single button its meaning: stop during the check, close afterwards.
 */
#include "ui/skyren/update_check_dlg.h"

#include <QPushButton>

#include "ui/skyren/download_worker.h"
#include "ui/skyren/skyren_texts.h"
#include "ui/skyren/status_panel.h"
#include "ui/toolkit/trace.h"

namespace tandrel::skyren {

CUpdateCheckDlg::CUpdateCheckDlg(const updater::UpdateContext& context, const SkyrenTiming& timing,
                                 QWidget* parent)
    : CBaseDlg(parent),
      context_(context),
      timing_(timing),
      panel_(std::make_unique<StatusPanel>(this, SkyrenText(text::kChecking),
                                           SkyrenText(text::kStop))),
      worker_(new DownloadWorker(this)) {
    setWindowTitle(SkyrenText(text::kTitle));
    setObjectName(QStringLiteral("CUpdateCheckDlg"));
    connect(panel_->button(), &QPushButton::clicked, this, &CUpdateCheckDlg::OnButton);
    connect(worker_, &DownloadWorker::progress, this,
            [this](int percent) { panel_->SetProgress(percent); });
    connect(worker_, &DownloadWorker::done, this, &CUpdateCheckDlg::OnDone);
}

// Defined here, where StatusPanel is a complete type that unique_ptr can delete.
CUpdateCheckDlg::~CUpdateCheckDlg() = default;

void CUpdateCheckDlg::showEvent(QShowEvent* event) {
    CBaseDlg::showEvent(event);
    // A window gets this event again when it is hidden and shown once more; the check must not
    // start twice.
    if (started_) return;
    started_ = true;
    worker_->Start(
        [this](const std::shared_ptr<TransferCancel>& cancel, const updater::ProgressFn& progress) {
            outcome_ = updater::CheckForUpdate(context_, cancel, progress);
        },
        timing_.checkPause);
}

void CUpdateCheckDlg::OnButton() {
    if (started_ && !finished_) {
        // The download aborts and "done" follows; the window then closes without a message.
        stopping_ = true;
        worker_->Stop();
        return;
    }
    // Calls done() and not reject(), because reject() is overridden below to call OnButton() and
    // the two would recurse.
    done(QDialog::Rejected);
}

void CUpdateCheckDlg::reject() {
    // Escape and the title bar's close act like the button.
    OnButton();
}

void CUpdateCheckDlg::OnDone() {
    // Nothing may read outcome_ before this, as the worker writes it.
    worker_->Wait();
    finished_ = true;
    qCDebug(lcTrace, "[Skyren] check: %d %s", static_cast<int>(outcome_.result),
            outcome_.why.c_str());
    // stopping_ is tested besides kCancelled because the check may have finished just before Stop
    // took effect. The user's Stop then wins, even over an update that was found.
    if (stopping_ || outcome_.result == updater::CheckResult::kCancelled) {
        done(QDialog::Rejected);
        return;
    }
    switch (outcome_.result) {
        case updater::CheckResult::kUpdate:
            // Accepted is the one result on which the frame reads entry() and opens the release
            // notes.
            done(QDialog::Accepted);
            return;
        case updater::CheckResult::kUpToDate:
            panel_->ShowEnd(
                SkyrenText(text::kUpToDate),
                SkyrenText(text::kLatestVersion, context_.product, context_.installedVersion),
                false);
            break;
        // The remaining results share one message; the actual reason goes to the trace only.
        default:
            panel_->ShowEnd(SkyrenText(text::kError), SkyrenText(text::kConnectionFailed), true);
            break;
    }
    // finished_ is set by now, so the next click closes the window with Rejected and the frame
    // ends the run.
    panel_->button()->setText(SkyrenText(text::kOk));
}

}  // namespace tandrel::skyren
