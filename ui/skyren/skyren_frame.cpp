/*
 * Runs one update as a chain of callbacks on the UI thread: each window's finished signal, the
 * alert's closed signal or a queued call from a worker thread starts the next step. An interactive
 * run opens the check window, a silent one checks on a thread and shows an alert; both meet in
 * ShowNotes, then go through DownloadAndInstall and Install to OnInstallerEnded. The check fills
 * entry_, and the later steps read it. A step that is declined or fails goes straight to Finish,
 * which reports the end once.
 */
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
#include "updater/helper/install_request.h"

namespace tandrel::skyren {

CSkyrenFrame::CSkyrenFrame(updater::UpdateContext context, bool active, SkyrenTiming timing,
                           Hooks hooks)
    : context_(std::move(context)), active_(active), timing_(timing), hooks_(std::move(hooks)) {}

// A std::thread destroyed while joinable ends the program, so both are joined here; a running
// installer holds this up until it exits. The cancel comes first to cut the silent fetch short.
CSkyrenFrame::~CSkyrenFrame() {
    if (silentCancel_) silentCancel_->Cancel();
    if (silentCheck_.joinable()) silentCheck_.join();
    if (installer_.joinable()) installer_.join();
    // The check and download windows keep a reference to context_, so the open one goes while the
    // members still exist.
    delete current_;
}

// An open dialog wins over the alert, which stays in alert_ after "Detail". An alert of another
// kind, or none, fails the cast and gives null.
QWidget* CSkyrenFrame::currentWindow() const {
    if (current_) return current_;
    if (auto* window = dynamic_cast<CSkyrenDesktopAlertWnd*>(alert_.get())) {
        return window->window();
    }
    return nullptr;
}

// open() returns at once, so the result arrives through QDialog::finished. The dialog deletes
// itself after closing, and the QPointer current_ then becomes null unless the next dialog has
// replaced it.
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
            // Copied now, because the check window is about to be deleted.
            entry_ = check->entry();
            ShowNotes();
        });
        Track(check);
        return;
    }
    // Silent: nothing shows unless a verified manifest offers an update.
    silentCancel_ = std::make_shared<TransferCancel>();
    // The thread writes entry_ and silentUpdate_ without a lock; the UI thread must not read them
    // before the join.
    silentCheck_ = std::thread([this, cancel = silentCancel_] {
        silentUpdate_ = updater::FetchManifestSilently(context_, &entry_, cancel);
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Posting this call is the thread's last act, so the join hardly waits, and its
                // writes are visible afterwards.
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
    // Shown only after closed is connected, so an early close is not lost.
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
        // An empty path means no verified installer, so both conditions must hold before anything
        // is run.
        if (result == QDialog::Accepted && !path.empty()) {
            Install(path);
        } else {
            Finish(false);
        }
    });
    Track(process);
}

void CSkyrenFrame::Install(const std::string& installerPath) {
    // The product closes first; the installer runs once it is gone (or after the wait).
    const ProductInstance product = FindProductInstance(context_.product);
    const std::string program = hooks_.productProgram ? hooks_.productProgram() : product.program;
    closer_ = new ProductCloser(product, timing_.productCloseWait, this);
    // Connected before Start(), since closed() comes at once when the product is not running. Its
    // flag is ignored: the installer runs whether or not the product was asked to close.
    connect(closer_, &ProductCloser::closed, this, [this, installerPath, program](bool) {
        const std::vector<std::string> command =
            updater::InstallerCommand(context_, installerPath, entry_);
        // The package tool may ask for a password and work for a while: off the UI thread.
        installer_ = std::thread([this, command, program] {
            std::string error;
            const int exitCode = platform::RunAndWait(
                command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
                &error);
            if (exitCode < 0) qCDebug(lcTrace, "[Skyren] installer: %s", error.c_str());
            // The result goes back to the UI thread, where the thread can be joined and finished()
            // emitted.
            QMetaObject::invokeMethod(
                this, [this, exitCode, program] { OnInstallerEnded(exitCode, program); },
                Qt::QueuedConnection);
        });
    });
    closer_->Start();
}

// Exit code 0 starts the product again and reports true; 1 starts nothing but still reports true,
// as the installer ran; -1 means it could not be run and reports false.
void CSkyrenFrame::OnInstallerEnded(int exitCode, const std::string& productProgram) {
    installer_.join();
    qCDebug(lcTrace, "[Skyren] installer ended with %d: %s", exitCode,
            std::string(updater::InstallExitText(exitCode)).c_str());
    if (exitCode == 0 && !productProgram.empty()) {
        std::string error;
        if (!platform::StartDetached(productProgram, {}, &error)) {
            qCDebug(lcTrace, "[Skyren] relaunch: %s", error.c_str());
        }
    }
    Finish(exitCode >= 0);
}

void CSkyrenFrame::Finish(bool installerRan) {
    if (finished_) return;
    // Set before the signal, so a slot that leads back here does not emit it twice.
    finished_ = true;
    emit finished(installerRan);
}

}  // namespace tandrel::skyren
