#pragma once
// The updater's main frame, never shown itself: it runs one check from start to end. Interactive:
// the check window, then the release notes. Silent: a check on a worker thread, then the desktop
// alert, whose "Detail" leads to the release notes. "Download Now" leads to the download window;
// "Install and Relaunch" asks the product to close and starts the verified installer, once.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <thread>

#include "ui/skyren/skyren_timing.h"
#include "updater/update_check.h"

class QDialog;

namespace tandrel::skyren {

class DesktopAlert;
class ProductCloser;

class CSkyrenFrame : public QObject {
    Q_OBJECT

  public:
    struct Hooks {
        // Makes the desktop alert; null: the notification service or the corner window.
        std::function<std::unique_ptr<DesktopAlert>()> makeAlert;
        // The product's program to start after a successful install; null: the one installed
        // beside the updater.
        std::function<std::string()> productProgram;
    };

    CSkyrenFrame(updater::UpdateContext context, bool active, SkyrenTiming timing,
                 Hooks hooks = {});
    ~CSkyrenFrame() override;

    // Begins the check; finished() follows when Skyren has nothing more to do.
    void Start();
    // The window now on screen, for a second start to bring forward; null when none is.
    QWidget* currentWindow() const;
    const updater::UpdateContext& context() const { return context_; }

  signals:
    // Emitted once, when there is nothing more to do; `installerRan` tells whether the
    // installer was run (it may have failed).
    void finished(bool installerRan);
    // A window of the flow opened (tests and screenshots drive them through this).
    void windowShown(QWidget* window);

  private:
    void OnSilentCheck(bool update);
    void ShowAlert();
    void ShowNotes();
    void DownloadAndInstall();
    void Install(const std::string& installerPath);
    void OnInstallerEnded(int exitCode, const std::string& productProgram);
    void Finish(bool installerRan);
    void Track(QDialog* dialog);

    updater::UpdateContext context_;
    bool active_;
    SkyrenTiming timing_;
    Hooks hooks_;
    updater::ManifestEntry entry_;
    std::thread silentCheck_;
    std::shared_ptr<TransferCancel> silentCancel_;
    bool silentUpdate_ = false;  // written by the silent check, read after it ended
    std::unique_ptr<DesktopAlert> alert_;
    QPointer<QWidget> current_;
    ProductCloser* closer_ = nullptr;
    std::thread installer_;
    bool downloading_ = false;
    bool finished_ = false;
};

}  // namespace tandrel::skyren
