#pragma once
// The updater's four windows, against the update server on loopback.

#include <QString>

namespace tandrel::shots {

// Writes skyren-check.png, skyren-alert.png, skyren-notes.png and skyren-download.png into
// `outDir`; returns the process's exit code.
int RunUpdaterScene(const QString& outDir, int argc, char** argv);

}  // namespace tandrel::shots
