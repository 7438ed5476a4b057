// tandrel: the desktop client.
#include "ui/app/ornell_app.h"

int main(int argc, char** argv) {
    tandrel::COrnellApp app(argc, argv);
    if (!app.InitInstance()) return app.startExitCode();
    return app.exec();
}
