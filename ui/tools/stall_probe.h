#pragma once
// How long the UI thread stays away from its event loop, for the freeze benchmarks:
//
//   TANDREL_STALL_SECONDS=S     for S seconds, print every stall of more than 100 ms as it ends
//                               ("bench ui-stall ms=... at-seconds=..."), then the longest one
//                               and the rows the task, feed and search lists hold, and quit.
//
// A normal start sets nothing and gets nothing of this.

class QWidget;

namespace tandrel {

// False when the switch is not set.
bool InstallStallProbe(QWidget* mainWindow);

}  // namespace tandrel
