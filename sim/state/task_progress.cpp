/*
 * Moves the task table forward one second at a time. RunOneSecond first gives each running task a
 * rate, then cuts the totals to the limits in force, and only then books the bytes and changes the
 * states, so what is booked is what the rates show. ActivateQueue runs before and after this,
 * filling the slots that finished or failed tasks leave. Speeds and peer counts come from hashes
 * of the task and the time instead of a random state, so the same task at the same second behaves
 * the same.
 */
#include "sim/state/task_progress.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sim/state/sim_random.h"
#include "sim/state/world_clock.h"

namespace tandrel::sim {
namespace {

constexpr std::uint64_t kKB = 1000;

// The id is part of the seed, so two tasks for one link can run at different speeds.
std::uint64_t TaskSeed(const SimTask& task) {
    return Mix(HashText(task.source), static_cast<std::uint64_t>(task.id));
}

// Torrents have an info hash as source and so no host to test. The host ends at the first of
// ":/?#", or at the end of the link when none follows.
bool HostFails(const SimTask& task) {
    const std::size_t start = task.source.find("://");
    if (task.kind == TaskKind::BitTorrent || start == std::string::npos) {
        return false;
    }
    const std::size_t end = task.source.find_first_of(":/?#", start + 3);
    std::string host =
        task.source.substr(start + 3, end == std::string::npos ? end : end - start - 3);
    const std::size_t at = host.rfind('@');
    if (at != std::string::npos) {
        host.erase(0, at + 1);
    }
    // The size test comes first, as size() - 8 would wrap for a shorter host; ".invalid" itself
    // has 8 characters.
    return host.size() >= 8 && host.compare(host.size() - 8, 8, ".invalid") == 0;
}

// This second's speed: the task's own, give or take a fifth.
std::uint64_t Waver(std::uint64_t base, std::uint64_t seed, std::int64_t second) {
    // The remainder is 0 to 40, so the factor runs from 80 to 120 percent: a base of 1000 gives
    // 800 to 1200.
    return base * (80 + Mix(seed, static_cast<std::uint64_t>(second)) % 41) / 100;
}

// Scales the rates in proportion instead of cutting the last ones: 3000 and 1000 under a cap of
// 2000 become 1500 and 500. A total of 0 returns early, so there is no division by zero.
void CapTotal(std::vector<SimTask*>& tasks, std::uint64_t SimTask::*rate, std::uint64_t cap) {
    std::uint64_t total = 0;
    for (const SimTask* task : tasks) {
        total += task->*rate;
    }
    if (total <= cap) {
        return;
    }
    for (SimTask* task : tasks) {
        task->*rate =
            static_cast<std::uint64_t>(static_cast<double>(task->*rate) * static_cast<double>(cap) /
                                       static_cast<double>(total));
    }
}

// Fills the wanted files in list order, each up to its size: 500 bytes with 200 missing in the
// first file give it 200 and the next one 300. Bytes left over after the last file are dropped, so
// `done` never passes `size` here.
void TakeBytes(SimTask& task, std::uint64_t bytes) {
    for (TaskFileState& file : task.files) {
        if (bytes == 0) {
            return;
        }
        if (!file.wanted || file.done >= file.size) {
            continue;
        }
        const std::uint64_t take = std::min(bytes, file.size - file.done);
        file.done += take;
        bytes -= take;
    }
}

bool RatioReached(const SimTask& task, const DownloadSettings& settings) {
    if (!settings.enableShareRatio || task.seedPastRatio) {
        return false;
    }
    // shareRatio is a percentage, and multiplying keeps the test in integers: at 150, a task of
    // 1,000,000 wanted bytes must have uploaded 1,500,000.
    return task.uploaded * 100 >=
           static_cast<std::uint64_t>(settings.shareRatio) * task.WantedSize();
}

// uploadRate stays as it is for a torrent that goes on seeding, since it did upload during this
// second.
void Complete(SimTask& task, const DownloadSettings& settings) {
    task.downloadRate = 0;
    if (task.kind != TaskKind::BitTorrent || RatioReached(task, settings)) {
        task.status = TaskStatus::Finished;
        task.uploadRate = 0;
    } else {
        task.status = TaskStatus::Seeding;
    }
}

}  // namespace

// Only Downloading tasks take a slot; seeding, paused and failed ones don't count. Running tasks
// keep theirs even when a queued one stands ahead of them. With a limit of 2, three running tasks
// lose the last one, which keeps the bytes it has.
void ActivateQueue(TaskTable& table, const DownloadSettings& settings) {
    std::vector<SimTask>& tasks = table.tasks();
    // At least one slot is kept, so a setting of 0 or less can't stall the queue.
    const auto limit = settings.unlimitedQueue
                           ? tasks.size()
                           : static_cast<std::size_t>(std::max(settings.maxDownloads, 1));
    std::size_t active =
        static_cast<std::size_t>(std::count_if(tasks.begin(), tasks.end(), [](const SimTask& task) {
            return task.status == TaskStatus::Downloading;
        }));
    // A lowered limit sends the last active tasks back to the queue.
    for (auto task = tasks.rbegin(); task != tasks.rend() && active > limit; ++task) {
        if (task->status == TaskStatus::Downloading) {
            task->status = TaskStatus::Queued;
            task->downloadRate = task->uploadRate = 0;
            --active;
        }
    }
    for (SimTask& task : tasks) {
        if (active >= limit) {
            break;
        }
        if (task.status == TaskStatus::Queued) {
            task.status = TaskStatus::Downloading;
            ++active;
        }
    }
}

void RunOneSecond(TaskTable& table, const DownloadSettings& settings, const WeekSchedule& schedule,
                  std::int64_t second) {
    ActivateQueue(table, settings);
    const HourMode mode = schedule.ModeAt(WeekdayOf(second), HourOf(second));
    const bool downloadsStopped = mode == HourMode::StopAll || mode == HourMode::SeedOnly;
    const bool uploadsStopped = mode == HourMode::StopAll;

    // These point into the table's vector, so no task may be added or removed while they are in
    // use.
    std::vector<SimTask*> downloading, bitTorrentDownloading, uploading;
    for (SimTask& task : table.tasks()) {
        task.downloadRate = task.uploadRate = 0;
        if (task.status == TaskStatus::Downloading && HostFails(task)) {
            task.status = TaskStatus::Error;
        }
        const std::uint64_t seed = TaskSeed(task);
        if (task.status == TaskStatus::Downloading && !task.Complete()) {
            const bool bitTorrent = task.kind == TaskKind::BitTorrent;
            std::uint64_t rate = Waver(Pick(seed, bitTorrent ? 150 * kKB : 300 * kKB,
                                            bitTorrent ? 2500 * kKB : 4000 * kKB),
                                       seed, second);
            if (!bitTorrent && settings.enableHttpFtpLimit) {
                rate = std::min(rate, static_cast<std::uint64_t>(settings.httpFtpLimit) * kKB);
            }
            task.downloadRate = downloadsStopped ? 0 : rate;
            downloading.push_back(&task);
            if (bitTorrent) {
                bitTorrentDownloading.push_back(&task);
                // Taken from `rate`, not from downloadRate, so an unfinished torrent still uploads
                // in a SeedOnly hour when its download is held at 0.
                task.uploadRate = uploadsStopped ? 0 : rate / Pick(Mix(seed, 1), 4, 10);
                uploading.push_back(&task);
            }
        } else if (task.status == TaskStatus::Seeding) {
            task.uploadRate =
                uploadsStopped ? 0 : Waver(Pick(Mix(seed, 2), 20 * kKB, 800 * kKB), seed, second);
            uploading.push_back(&task);
        }
    }
    if (settings.enableMaxDownloadRate) {
        CapTotal(bitTorrentDownloading, &SimTask::downloadRate,
                 static_cast<std::uint64_t>(settings.maxDownloadRate) * kKB);
    }
    if (settings.enableMaxUploadRate) {
        CapTotal(uploading, &SimTask::uploadRate,
                 static_cast<std::uint64_t>(settings.maxUploadRate) * kKB);
    }
    // The schedule's cap comes on top of the preferences and covers HTTP and FTP downloads too,
    // whereas maxDownloadRate above cuts torrents only.
    if (mode == HourMode::Limited && schedule.enableMaxDownload) {
        CapTotal(downloading, &SimTask::downloadRate,
                 static_cast<std::uint64_t>(schedule.maxDownload) * kKB);
    }
    if (mode == HourMode::Limited && schedule.enableMaxUpload) {
        CapTotal(uploading, &SimTask::uploadRate,
                 static_cast<std::uint64_t>(schedule.maxUpload) * kKB);
    }

    std::vector<std::pair<IdSpace, int>> removed;
    for (SimTask& task : table.tasks()) {
        const bool active =
            task.status == TaskStatus::Downloading || task.status == TaskStatus::Seeding;
        if (active) {
            ++task.activeSeconds;
            TakeBytes(task, task.downloadRate);
            task.uploaded += task.uploadRate;
        }
        // Also catches a task with nothing wanted, which got no rate above but counts as complete.
        if (task.status == TaskStatus::Downloading && task.Complete()) {
            Complete(task, settings);
        } else if (task.status == TaskStatus::Seeding && RatioReached(task, settings)) {
            task.status = TaskStatus::Finished;
            task.uploadRate = 0;
        }
        if (active && task.kind == TaskKind::BitTorrent && task.status != TaskStatus::Finished) {
            const std::uint64_t seed = TaskSeed(task);
            // The counts hold for 15 seconds: seconds 30 to 44 all fall in slot 2.
            const auto slot = static_cast<std::uint64_t>(second / 15);
            task.seeds = static_cast<int>(Pick(Mix(seed, slot), 1, 60));
            task.peers = static_cast<int>(Pick(Mix(seed, slot + 7), 3, 150));
        } else {
            task.seeds = task.peers = 0;
        }
        // Tests the state, not the change, so tasks that finished earlier go too once the setting
        // is turned on. Removal waits until after the loop, as erasing here would upset the
        // iteration.
        if (task.status == TaskStatus::Finished && settings.enableAutoRemove) {
            removed.emplace_back(SpaceOf(task.kind), task.id);
        }
    }
    // Only finished torrents and links are removed, and only the job: the files stay.
    for (const auto& [space, id] : removed) {
        table.Remove(space, id);
    }
    // A finished download makes room for the next in the queue at once.
    ActivateQueue(table, settings);
}

}  // namespace tandrel::sim
