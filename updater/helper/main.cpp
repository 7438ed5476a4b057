// skyren-install: installs a downloaded update as root, started by skyren through pkexec with
// "FILE SIZE SHA256 PACKAGE VERSION" (install_request.h). It installs its own checked copy of
// FILE, never FILE itself. The exit code says which step refused (InstallExit).

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "updater/helper/install_copy.h"
#include "updater/helper/install_request.h"

int main(int argc, char** argv) {
    using namespace tandrel::updater;
    InstallRequest request;
    std::string error;
    if (!ParseInstallArguments(std::vector<std::string>(argv + 1, argv + argc), &request, &error)) {
        std::fprintf(stderr, "skyren-install: %s\n", error.c_str());
        return static_cast<int>(InstallExit::kBadArguments);
    }
    umask(077);
    // The package tool and what it starts see a plain root environment, and never ask.
    setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    setenv("DEBIAN_FRONTEND", "noninteractive", 1);

    const InstallPlan plan = SystemInstallPlan();
    // Root's folder for the copies; CopyAndCheck refuses it unless root alone may write it.
    if (mkdir(plan.privateParent.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(plan.privateParent.c_str());
        return static_cast<int>(InstallExit::kNoPrivatePlace);
    }
    const InstallExit result = InstallCheckedCopy(request, plan, &error);
    if (result != InstallExit::kInstalled) {
        std::fprintf(stderr, "skyren-install: %s\n", error.c_str());
    }
    return static_cast<int>(result);
}
