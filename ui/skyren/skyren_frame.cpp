#include "ui/skyren/skyren_frame.h"

#include <QDialog>
#include <QMetaObject>

#include "api/transport/transfer_cancel.h"
#include "platform/process/detached_start.h"
#include "ui/skyren/desktop_alert.h"
#include "ui/skyren/desktop_alert_wnd.h"
#include "ui/skyren/product_close.h"
#include "ui/skyren/update_check_dlg.h"
#include "ui/skyren/update_note_dlg.h"
#include "ui/skyren/update_process_dlg.h"
#include "ui/toolkit/trace.h"

namespace tandrel::skyren {

CSkyrenFrame::CSkyrenFrame(updater::UpdateContext context, bool active, SkyrenTiming timing,
                           Hooks hooks)
    : context_(std::move(context)), active_(active), timing_(timing), hooks_(std::move(hooks)) {}

CSkyrenFrame::~CSkyrenFrame() {
    if (silentCancel_) silentCancel_->Cancel();
    if (silentCheck_.joinable()) silentCheck_.join();
    delete current_;
}

QWidget* CSkyrenFrame::currentWindow() const {
    if (current_) return current_;
    if (auto* window = dynamic_cast<CSkyrenDesktopAlertWnd*>(alert_.get())) {
        return window->window();
    }
    return nullptr;
}

void CSkyrenFrame::Track(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    current_ = dialog;
    dialog->open();
    emit windowShown(dialog);
}

void CSkyrenFrame::Start() {
    if (active_) {
        auto* check = new CUpdateCheckDlg(context_, timing_);
        connect(check, &QDialog::finished, this, [this, check](int result) {
            if (result != QDialog::Accepted) {
                Finish(false);
                return;
            }
            entry_ = check->entry();
            ShowNotes();
        });
        Track(check);
        return;
    }
    // Silent: nothing shows unless a verified manifest offers an update.
    silentCancel_ = std::make_shared<TransferCancel>();
    silentCheck_ = std::thread([this, cancel = silentCancel_] {
        silentUpdate_ = updater::FetchManifestSilently(context_, &entry_, cancel);
        QMetaObject::invokeMethod(
            this,
            [this] {
                silentCheck_.join();
                OnSilentCheck(silentUpdate_);
            },
            Qt::QueuedConnection);
    });
}

void CSkyrenFrame::OnSilentCheck(bool update) {
    qCDebug(lcTrace, "[Skyren] silent check: %s", update ? "update" : "nothing");
    if (!update) {
        Finish(false);
        return;
    }
    ShowAlert();
}

void CSkyrenFrame::ShowAlert() {
    alert_ = hooks_.makeAlert ? hooks_.makeAlert() : MakeDesktopAlert(timing_.alertAutoClose);
    connect(alert_.get(), &DesktopAlert::closed, this, [this](bool detail) {
        if (detail) {
            ShowNotes();
        } else {
            Finish(false);
        }
    });
    alert_->Show(QString::fromStdString(context_.product));
    if (QWidget* window = currentWindow()) emit windowShown(window);
}

void CSkyrenFrame::ShowNotes() {
    auto* notes = new CUpdateNoteDlg(context_.product, entry_);
    connect(notes, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted) {
            DownloadAndInstall();
        } else {
            Finish(false);
        }
    });
    Track(notes);
}

void CSkyrenFrame::DownloadAndInstall() {
    if (downloading_) return;  // runs once
    downloading_ = true;
    auto* process = new CUpdateProcessDlg(context_, entry_, timing_);
    connect(process, &QDialog::finished, this, [this, process](int result) {
        const std::string path = process->installerPath();
        if (result == QDialog::Accepted && !path.empty()) {
            Install(path);
        } else {
            Finish(false);
        }
    });
    Track(process);
}

void CSkyrenFrame::Install(const std::string& installerPath) {
    // The product closes first; the installer starts once it is gone (or after the wait).
    closer_ =
        new ProductCloser(FindProductInstance(context_.product), timing_.productCloseWait, this);
    connect(closer_, &ProductCloser::closed, this, [this, installerPath](bool) {
        const std::vector<std::string> command = updater::InstallerCommand(context_, installerPath);
        std::vector<std::string> args(command.begin() + 1, command.end());
        std::string error;
        const bool started = platform::StartDetached(command.front(), args, &error);
        qCDebug(lcTrace, "[Skyren] installer %s %s", started ? "started" : "not started",
                error.c_str());
        Finish(started);
    });
    closer_->Start();
}

void CSkyrenFrame::Finish(bool installerStarted) {
    if (finished_) return;
    finished_ = true;
    emit finished(installerStarted);
}

}  // namespace tandrel::skyren
