// tandrel: the desktop client.
#include <memory>

#include "ui/app/ornell_app.h"
#include "ui/mainframe/main_frame.h"
#include "ui/tools/run_probes.h"

int main(int argc, char** argv) {
    tandrel::COrnellApp app(argc, argv);
    app.SetMainWindowFactory([](tandrel::COrnellApp& owner) -> std::unique_ptr<QWidget> {
        return std::make_unique<tandrel::CMainFrame>(owner);
    });
    if (!app.InitInstance()) return app.startExitCode();
    // The demo's screenshot and the whole-program benchmark, when the environment asks.
    tandrel::InstallRunProbes(app.mainWindow());
    return app.exec();
}
