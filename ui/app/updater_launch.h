#pragma once
// Starting the updater, skyren, installed next to tandrel.

#include <string>
#include <vector>

namespace tandrel {

// This program's version, "major.minor.build.revision".
std::string FileVersionText();

// The updater's arguments: -name "<name>" -ver "<version>", and -active when asked.
std::vector<std::string> UpdaterArguments(const std::string& productName,
                                          const std::string& version, bool active);

// Starts skyren detached when it is installed with this program; a missing updater is no error.
// Returns whether it was started.
bool StartUpdater(bool active);

}  // namespace tandrel
