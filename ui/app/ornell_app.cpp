/*
 * Takes the process from stored settings to a main window and back. The constructor prepares what
 * a first and a second start both need: store, settings, language, hand-off buffer and the locks
 * object. InitInstance then tries the local lock: its holder empties the buffer, builds the window
 * and listens on the socket, while a later start queues its item in the buffer, signals the holder
 * and ends. Items travel through the buffer, and the socket carries only requests and the probe's
 * answer. The destructor gives up the socket and locks last.
 */
#include "ui/app/ornell_app.h"

#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <clocale>

#include "core/handoff/share_buffer.h"
#include "core/strings/string_table.h"
#include "core/text/text_codec.h"
#include "platform/registry/registry_path.h"
#include "platform/registry/registry_store.h"
#include "ui/app/instance_channel.h"
#include "ui/app/instance_locks.h"
#include "ui/app/placeholder_frame.h"
#include "ui/app/updater_launch.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/qt_language.h"
#include "ui/toolkit/trace.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextNeedsNas = 308;
// How long a second start waits for a running instance that is still starting to listen.
constexpr int kConnectMs = 2000;

// Without a registry store nothing can be queued.
class NoShareBuffer : public CShareBuffer {
  public:
    bool Open() override {
        state_ = ShareBufferState::kFailed;
        return false;
    }
    std::u16string Pop() override { return {}; }
    // The refusal makes a second start that carries an item show message 308 and exit with 1.
    bool Push(const HandOffItem&) override { return false; }
    void Clear() override {}
    // Reporting empty lets DisableHandOff return early, without a message.
    bool IsEmpty() const override { return true; }
};

}  // namespace

COrnellApp::COrnellApp(int& argc, char** argv) : QApplication(argc, argv) {
    // QApplication took the desktop's locale for the C library; numbers in texts are always
    // written with "." (a German desktop must not turn 1.50 into 1,50).
    std::setlocale(LC_NUMERIC, "C");
    // The call above reaches only the C library; this one sets what default-constructed QLocale
    // objects use.
    QLocale::setDefault(QLocale::c());

    setApplicationName(QStringLiteral("tandrel"));
    setOrganizationName(QStringLiteral("velmora"));
    setWindowIcon(QIcon(AppIconResource()));
    messages_ = MakeMessageSink();

    std::string path = platform::ResolveRegistryPath({});
    // An empty path leaves store_ null. The program still runs: saving and the root key are
    // skipped, and the buffer becomes a NoShareBuffer.
    if (!path.empty()) {
        platform::RegistryOpenResult opened = platform::RegistryStore::Open(path);
        store_ = std::move(opened.store);
        if (!opened.message.empty()) qCDebug(lcTrace, "[Registry] %s", opened.message.c_str());
        if (opened.movedAside) movedAsideStorePath_ = opened.movedAsidePath;
    }
    settings_ = LoadAppSettings(store_.get());
    language_.Set(settings_.language);
    // Applied before any message, so that a second start speaks the user's language as well;
    // Qt's own buttons and menus too.
    const int languageId = ApplyLanguage(language_, DesktopLanguages());
    const QtLanguageResult qtTexts = ApplyQtLanguage(languageId);
    qCDebug(lcTrace, "[COrnellApp] language %d, Qt's catalogue %s", languageId,
            qtTexts.catalogue ? "loaded" : "absent");
    if (store_) {
        // The buffer works on *store_, so store_ has to outlive it; the member order in the class
        // sees to that.
        buffer_ = std::make_unique<CRegShareBuf>(*store_);
    } else {
        buffer_ = std::make_unique<NoShareBuffer>();
    }
    locks_ = std::make_unique<InstanceLocks>();
}

COrnellApp::~COrnellApp() {
    // The lock and the socket are let go last: until the pages have logged out and the settings
    // are saved, a new start must still find this instance and be a second start.
    if (server_) disconnect(server_.get(), nullptr, this, nullptr);
    // With the server's signals cut, no probe or close request can reach a window that is being
    // destroyed. Settings changed while it closes still get into the save below.
    mainWindow_.reset();
    if (store_) SaveAppSettings(*store_, settings_);
    ExitInstance();
}

COrnellApp* COrnellApp::instance() {
    return qobject_cast<COrnellApp*>(QCoreApplication::instance());
}

bool COrnellApp::InitInstance() {
    arguments_ = ParseStartArguments(arguments().mid(1), QDir::currentPath());

    std::string error;
    switch (locks_->AcquireLocal(&error)) {
        case InstanceLocks::Result::kOtherRunning:
            // False even when the hand-over worked: this process has nothing left to run, and main
            // returns startExitCode().
            return SecondStart();
        case InstanceLocks::Result::kUnusable:
            ShowMessage(text_id::kRuntimeFolderUnsafe,
                        QString::fromStdU16String(LoadText(text_id::kRuntimeFolderUnsafe, error)),
                        AppMessage::Icon::kError, UiText(text_id::kAppTitle), nullptr);
            startExitCode_ = 1;
            return false;
        case InstanceLocks::Result::kFirst:
            break;
    }

    // First instance: entries a crashed run left behind are dropped.
    buffer_->Clear();
    buffer_->Open();
    // Pushed after Clear, which would otherwise drop it. The item of a first start thus takes the
    // same way through the buffer as one from a second start.
    if (arguments_.item) buffer_->Push(*arguments_.item);
    // Failing here is only logged; the local lock alone decides which start is the first.
    if (!locks_->AcquireGlobal(&error)) qCDebug(lcTrace, "[COrnellApp] %s", error.c_str());
    if (store_) EnsureRootKey(*store_);

    // Comes before the factory call, so the window is built with the final font and uiScale()
    // already measured.
    ChooseUiFont();

    mainWindow_ = factory_ ? factory_(*this) : std::make_unique<CPlaceholderFrame>(*this);
    if (!mainWindow_) return false;
    if (settings_.maximized) {
        mainWindow_->showMaximized();
    } else {
        mainWindow_->show();
    }
    mainWindow_->raise();
    mainWindow_->activateWindow();

    // Listening begins once the window exists, because a probe or close request acts on it. A
    // second start that comes earlier keeps trying to connect for up to kConnectMs, 2000 ms.
    server_ = std::make_unique<InstanceServer>();
    connect(server_.get(), &InstanceServer::probed, this, &COrnellApp::BringToFront);
    connect(server_.get(), &InstanceServer::resumeRequested, this, &COrnellApp::handOffResumed);
    connect(server_.get(), &InstanceServer::closeRequested, this, [this] {
        // Emitted before close(), so that listeners hear of the request while the window is still
        // open.
        emit closeRequested();
        if (QWidget* window = mainWindow()) window->close();
    });
    QString listenError;
    if (!server_->Listen(locks_->SocketPath(), &listenError)) {
        // Second starts still queue their items; they just cannot wake this one.
        qCDebug(lcTrace, "[Instance] cannot listen: %s", qPrintable(listenError));
    } else {
        qCDebug(lcTrace, "[Instance] listening");
    }
    return true;
}

bool COrnellApp::SecondStart() {
    InstanceClient client;
    // The probe is sent only over a connection that was made, and it also brings the running
    // window to the front; a second start without an item needs nothing more.
    bool found = client.Connect(locks_->SocketPath(), kConnectMs) && client.Probe();
    qCDebug(lcTrace, "[COrnellApp] another instance runs; main window %s",
            found ? "found" : "not found");
    if (arguments_.item) {
        // The item is queued even when no instance answered, since the buffer does not depend on
        // the socket; only the wake-up does.
        if (buffer_->Push(*arguments_.item)) {
            if (found) client.SendResume();
        } else {
            ShowMessage(kTextNeedsNas, UiText(kTextNeedsNas), AppMessage::Icon::kError, QString(),
                        nullptr);
            startExitCode_ = 1;
            return false;
        }
    }
    startExitCode_ = 0;
    return false;
}

void COrnellApp::ChooseUiFont() {
    // The desktop's face at the size of the settings.
    uiFont_ = QApplication::font();
    if (!settings_.fontFace.empty())
        uiFont_.setFamily(QString::fromStdU16String(settings_.fontFace));
    // A size of 0 or less keeps the desktop's size.
    if (settings_.fontSize > 0) uiFont_.setPointSize(settings_.fontSize);
    // Writes back the family in use, so an empty setting becomes the desktop's face and is saved
    // at exit.
    settings_.fontFace = uiFont_.family().toStdU16String();
    QApplication::setFont(uiFont_);
    // Measured last, because the scale depends on the family and size settled above.
    uiScale_ = MeasureUiScale(uiFont_);
    qCDebug(lcTrace, "[COrnellApp] font %s %d pt, scale %d", qPrintable(uiFont_.family()),
            uiFont_.pointSize(), uiScale_.index);
}

void COrnellApp::BringToFront() {
    if (QWidget* window = mainWindow()) BringWindowToFront(window);
}

void BringWindowToFront(QWidget* window) {
    // A minimized window keeps its maximized flag, so one that was maximized comes back maximized;
    // showNormal would drop that state.
    if (window->isMaximized()) {
        window->showMaximized();
    } else {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
}

void COrnellApp::LaunchUpdater(bool active) {
    StartUpdater(active);
}

void COrnellApp::EnableHandOff() {
    // Repeated calls do nothing until DisableHandOff has reset the flag.
    if (handOffEnabled_) return;
    buffer_->Open();
    handOffEnabled_ = true;
}

void COrnellApp::DisableHandOff(QWidget* owner) {
    // With nothing waiting the call changes nothing: handOffEnabled_ keeps its value and no
    // message appears.
    if (buffer_->IsEmpty()) return;
    buffer_->Clear();
    handOffEnabled_ = false;
    ShowMessage(kTextNeedsNas, UiText(kTextNeedsNas), AppMessage::Icon::kError,
                UiText(text_id::kAppTitle), owner);
}

void COrnellApp::ShowMessage(int textId, const QString& text, AppMessage::Icon icon,
                             const QString& caption, QWidget* owner) {
    AppMessage message;
    message.textId = textId;
    message.text = text;
    message.caption = caption;
    message.icon = icon;
    messages_->Show(message, owner);
}

bool COrnellApp::Ask(int textId, const QString& text, AppMessage::Icon icon, AskButtons buttons,
                     const QString& caption, QWidget* owner) {
    AppMessage message;
    message.textId = textId;
    message.text = text;
    message.caption = caption;
    message.icon = icon;
    return messages_->Ask(message, buttons, owner);
}

void COrnellApp::ExitInstance() {
    // The socket goes before the lock: the next holder listens at the same path, and this instance
    // must be done with it by then.
    server_.reset();
    locks_->Release();
}

}  // namespace tandrel
