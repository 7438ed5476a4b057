#pragma once
// Switches for the demo and the whole-program benchmark, read from the environment; a normal
// start sets none of them and gets none of this.
//
//   TANDREL_CAPTURE=FILE        once a task list is on screen (or after TANDREL_CAPTURE_WAIT_MS,
//                               default 20000), write a PNG of the main window to FILE and quit.
//   TANDREL_BENCH_POLLS=N       print when the first full task list was shown, then, after N more
//                               applied lists, the CPU seconds per minute spent since then and the
//                               resident size, and quit.
//   TANDREL_BENCH_ROWS=R        the row count that makes a list "full" (default: any list).

class QWidget;

namespace tandrel {

// Watches `mainWindow`'s Downloads panels as the switches ask; false when none is set.
bool InstallRunProbes(QWidget* mainWindow);

}  // namespace tandrel
