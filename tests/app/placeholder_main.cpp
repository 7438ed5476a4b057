// The application object with its placeholder window: a tandrel whose window lists the items
// it takes from the hand-off buffer, so the process tests see every item arrive.
#include "ui/app/ornell_app.h"

int main(int argc, char** argv) {
    tandrel::COrnellApp app(argc, argv);
    if (!app.InitInstance()) return app.startExitCode();
    return app.exec();
}
