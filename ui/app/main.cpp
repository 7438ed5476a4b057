// tandrel: the desktop client.
#include <malloc.h>

#include <memory>

#include "api/transport/http_library.h"
#include "ui/app/ornell_app.h"
#include "ui/mainframe/main_frame.h"
#include "ui/tools/run_probes.h"
#include "ui/tools/stall_probe.h"

int main(int argc, char** argv) {
#if defined(M_ARENA_MAX)
    // Every posted request parses its reply on a thread of its own. glibc would give those
    // threads heap arenas of their own, and the freed trees of large replies would stay spread
    // over them: two arenas keep the resident size flat (about a sixth less with 10,000 tasks).
    mallopt(M_ARENA_MAX, 2);
#endif
#if defined(M_MMAP_THRESHOLD)
    // Blocks of a megabyte and more (a large task list's reply, reader and record vectors) are
    // mapped on their own and unmapped when freed. Left to itself glibc raises this threshold
    // after the first such free and keeps them in the heap, where freed pages stay resident
    // (about 15 MB at 10,000 tasks). The large blocks of every poll are kept and reused by the
    // session (reply::ReaderPool), so this costs no page faults per poll.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // Declared first: released only after the application (and every transfer) has ended.
    tandrel::HttpLibraryScope http;
    tandrel::COrnellApp app(argc, argv);
    app.SetMainWindowFactory([](tandrel::COrnellApp& owner) -> std::unique_ptr<QWidget> {
        return std::make_unique<tandrel::CMainFrame>(owner);
    });
    if (!app.InitInstance()) return app.startExitCode();
    // The demo's screenshot and the whole-program benchmark, when the environment asks.
    tandrel::InstallRunProbes(app.mainWindow());
    tandrel::InstallStallProbe(app.mainWindow());
    return app.exec();
}
