#pragma once
// How tasks move as the NAS's clock runs: one call is one second.
//
// The first max_dl_number unfinished tasks in queue order download, the others wait as Queued.
// Each task has a speed of its own that wavers from second to second; the limits of the
// preferences and of the schedule's hour cut the totals. A finished torrent seeds until its share
// ratio is reached (when that limit is on); a finished HTTP or FTP task is done. Links to hosts
// under ".invalid" fail.

#include <cstdint>

#include "sim/state/download_prefs.h"
#include "sim/state/task_table.h"

namespace tandrel::sim {

// Which tasks download and which wait; run after every change of the queue as well.
void ActivateQueue(TaskTable& tasks, const DownloadSettings& settings);
// One second of work at `unixSecond`.
void RunOneSecond(TaskTable& tasks, const DownloadSettings& settings, const WeekSchedule& schedule,
                  std::int64_t unixSecond);

}  // namespace tandrel::sim
