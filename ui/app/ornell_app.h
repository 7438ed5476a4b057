#pragma once
// The application object of tandrel: settings, single instance and hand-off to the running
// instance, the user-interface font and scale, the language, and the main window.

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/settings/app_settings.h"
#include "core/strings/languages.h"
#include "ui/app/command_line.h"
#include "ui/app/message_sink.h"
#include "ui/toolkit/ui_scale.h"

namespace tandrel {

class CShareBuffer;
class InstanceLocks;
class InstanceServer;
namespace platform {
class RegistryStore;
}

// Shows `window` (also a hidden or minimized one) as it was, raised and active.
void BringWindowToFront(QWidget* window);

class COrnellApp : public QApplication {
    Q_OBJECT

  public:
    // Opens the registry store and loads the settings; numbers are formatted in the C locale
    // from here on, whatever the desktop's locale.
    COrnellApp(int& argc, char** argv);
    // Closes the main window, saves the settings, and only then releases the instance lock and
    // socket.
    ~COrnellApp() override;

    // Start-up. False ends the process at once with startExitCode(): a second start handed its
    // item over (0) or could not (1), or the runtime folder is unusable (1).
    bool InitInstance();
    int startExitCode() const { return startExitCode_; }

    // Starts the updater with -name, -ver and, when `active`, -active.
    void LaunchUpdater(bool active);

    // The hand-off buffer and its switching by the main window: enabling opens it once;
    // disabling with items waiting clears it and shows message 308.
    CShareBuffer& shareBuffer() { return *buffer_; }
    void EnableHandOff();
    void DisableHandOff(QWidget* owner);
    bool handOffEnabled() const { return handOffEnabled_; }

    AppSettings& settings() { return settings_; }
    platform::RegistryStore* store() { return store_.get(); }
    // Where the damaged settings store found at start was moved; empty when it was not, and
    // after the first call (the main window says so once).
    std::string TakeMovedAsideStorePath() { return std::exchange(movedAsideStorePath_, {}); }
    const QFont& uiFont() const { return uiFont_; }
    const UiScale& uiScale() const { return uiScale_; }
    const Language& language() const { return language_; }
    const StartArguments& startArguments() const { return arguments_; }

    // Shows string `textId` through the message sink.
    void ShowMessage(int textId, const QString& text, AppMessage::Icon icon, const QString& caption,
                     QWidget* owner);
    // Asks string `textId` with Yes/No or OK/Cancel; true for Yes or OK.
    bool Ask(int textId, const QString& text, AppMessage::Icon icon, AskButtons buttons,
             const QString& caption, QWidget* owner);
    void SetMessageSink(std::unique_ptr<AppMessageSink> sink) { messages_ = std::move(sink); }

    // Makes the main window; the default is the start-up window of this build.
    using MainWindowFactory = std::function<std::unique_ptr<QWidget>(COrnellApp&)>;
    void SetMainWindowFactory(MainWindowFactory factory) { factory_ = std::move(factory); }
    QWidget* mainWindow() const { return mainWindow_.get(); }

    static COrnellApp* instance();

  signals:
    // Another start pushed items to the hand-off buffer.
    void handOffResumed();
    // The updater asked the program to close.
    void closeRequested();

  private:
    bool SecondStart();
    void ChooseUiFont();
    void BringToFront();
    void ExitInstance();

    std::unique_ptr<platform::RegistryStore> store_;
    std::string movedAsideStorePath_;
    AppSettings settings_;
    Language language_;
    std::unique_ptr<CShareBuffer> buffer_;
    std::unique_ptr<InstanceLocks> locks_;
    std::unique_ptr<InstanceServer> server_;
    std::unique_ptr<AppMessageSink> messages_;
    MainWindowFactory factory_;
    std::unique_ptr<QWidget> mainWindow_;
    StartArguments arguments_;
    QFont uiFont_;
    UiScale uiScale_;
    bool handOffEnabled_ = false;
    int startExitCode_ = 0;
};

}  // namespace tandrel
