#pragma once
// The updater's four windows, against the update server on loopback.

#include "ui/tools/screenshots/shot_writer.h"

namespace tandrel::shots {

// Writes skyren-check, skyren-alert, skyren-notes and skyren-download through `writer`;
// returns the process's exit code.
int RunUpdaterScene(ShotWriter& writer, int argc, char** argv);

}  // namespace tandrel::shots
