#pragma once
// The install helper's work, with its places and programs as parameters so that tests run it
// without root: copy the installer into a private folder, check the copy against the manifest's
// size and SHA-256, check that it is the named package at the named version, install the copy,
// remove it.

#include <string>
#include <vector>

#include "updater/helper/install_request.h"

namespace tandrel::updater {

struct InstallPlan {
    // Where the fresh folder for the copy is made (see CopyAndCheck).
    std::string privateParent;
    // Prints the copy's control fields as "Name: value" lines; the copy's path, "Package" and
    // "Version" are appended.
    std::vector<std::string> fieldsCommand;
    // Installs the copy; its path is appended. Exit code 0: installed.
    std::vector<std::string> installCommand;
};

// What the helper program runs as root.
InstallPlan SystemInstallPlan();

// Runs `plan` for `request`. Nothing reaches the install command but the checked copy, and
// nothing runs at all when a check fails. `error` says what refused.
InstallExit InstallCheckedCopy(const InstallRequest& request, const InstallPlan& plan,
                               std::string* error = nullptr);

}  // namespace tandrel::updater
