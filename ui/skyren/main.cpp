// skyren: the updater. Started by the product with "-name <product> -ver <version> [-active]".
// Exits with 0 in every case.

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "api/transport/http_library.h"
#include "core/strings/languages.h"
#include "core/text/text_codec.h"
#include "platform/process/program_location.h"
#include "platform/registry/registry_path.h"
#include "platform/registry/registry_store.h"
#include "ui/app/instance_channel.h"
#include "ui/skyren/skyren_frame.h"
#include "ui/skyren/skyren_instance.h"
#include "ui/toolkit/qt_language.h"
#include "ui/toolkit/trace.h"
#include "updater/skyren_arguments.h"
#include "updater/trusted_keys.h"
#include "updater/update_folder.h"

namespace {

using namespace tandrel;

// Gathers what the frame needs to know about the product. The registry store is open only during
// this call, so the settings are read first and the installed version and the keys are then worked
// out from them.
updater::UpdateContext MakeContext(const updater::SkyrenArguments& args) {
    updater::UpdateContext context;
    context.product = args.name;
    platform::RegistryOpenResult opened =
        platform::RegistryStore::Open(platform::ResolveRegistryPath({}));
    context.settings = updater::LoadUpdaterSettings(opened.store.get(), args.name);
    context.installedVersion = updater::InstalledVersion(context.settings, args.version);
    context.trustedKeys = updater::TrustedKeys(context.settings);
    context.installHelper = platform::FindSiblingProgram("skyren-install");
    std::string error;
    context.folder = updater::UpdateFolder(&error);
    // A missing update folder is only traced; the context goes on with an empty path.
    if (context.folder.empty()) qCDebug(lcTrace, "[Skyren] no update folder: %s", error.c_str());
    return context;
}

// There may be no current window, in which case nothing happens. Showing comes first, since
// raising and activating have no visible effect on a hidden window.
void RaiseWindow(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

int main(int argc, char** argv) {
    const updater::SkyrenArguments args =
        updater::ParseSkyrenArguments(std::vector<std::string>(argv + 1, argv + argc));
    // Leaves before the application object exists, so an incomplete command line needs no display.
    if (!args.complete()) return 0;

    // Declared first: released only after every transfer has ended.
    HttpLibraryScope http;
    QApplication app(argc, argv);
    // Windows follow one another; the last one closing is not the end.
    QApplication::setQuitOnLastWindowClosed(false);

    skyren::SkyrenInstance instance(args.name);
    std::string error;
    // Settled before any settings are loaded or a window is built: a second start only asks the
    // first one to raise its window, then leaves.
    switch (instance.Acquire(&error)) {
        case skyren::SkyrenInstance::Result::kOtherRunning:
            instance.RaiseFirst();
            return 0;
        case skyren::SkyrenInstance::Result::kUnusable:
            qCDebug(lcTrace, "[Skyren] %s", error.c_str());
            return 0;
        case skyren::SkyrenInstance::Result::kFirst:
            break;
    }

    // The language comes from these settings and is applied before the frame is constructed. The
    // context is moved into the frame below and must not be read here afterwards.
    updater::UpdateContext context = MakeContext(args);
    Language language;
    language.Set(FromUtf8(context.settings.language));
    ApplyQtLanguage(ApplyLanguage(language, DesktopLanguages()));

    skyren::CSkyrenFrame frame(std::move(context), args.active, skyren::SkyrenTiming{});
    InstanceServer server;
    server.Listen(instance.SocketPath());
    QObject::connect(&server, &InstanceServer::probed, &frame, [&frame] {
        qCDebug(lcTrace, "[Skyren] a second start: window raised");
        RaiseWindow(frame.currentWindow());
    });
    // Queued because quit() has no effect before the event loop runs: if finished() came during
    // Start(), the quit would wait in the queue and take effect once exec() begins.
    QObject::connect(&frame, &skyren::CSkyrenFrame::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    frame.Start();
    app.exec();
    return 0;
}
