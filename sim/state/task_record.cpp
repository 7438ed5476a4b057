/*
 * Holds the texts for states and kinds, and the figures worked out from a task's file list. Sizes
 * and progress are summed anew on each call instead of being stored, so they follow a changed file
 * selection at once.
 */
#include "sim/state/task_record.h"

namespace tandrel::sim {

const char* StatusText(TaskStatus status) {
    switch (status) {
        case TaskStatus::Queued:
            return "Queued";
        case TaskStatus::Downloading:
            return "Downloading";
        case TaskStatus::Seeding:
            return "Seeding";
        case TaskStatus::Finished:
            return "Finished";
        case TaskStatus::Paused:
            return "Paused";
        case TaskStatus::Error:
            return "Error";
    }
    // Reached only by a value outside the enum.
    return "Error";
}

const char* KindText(TaskKind kind) {
    switch (kind) {
        case TaskKind::BitTorrent:
            return "BT";
        case TaskKind::Http:
            return "HTTP";
        case TaskKind::Ftp:
            return "FTP";
    }
    return "BT";
}

std::uint64_t SimTask::WantedSize() const {
    std::uint64_t total = 0;
    for (const TaskFileState& file : files) {
        if (file.wanted) {
            total += file.size;
        }
    }
    return total;
}

// Bytes already held in unwanted files don't count, so they can't make up for missing wanted ones.
std::uint64_t SimTask::DoneWanted() const {
    std::uint64_t total = 0;
    for (const TaskFileState& file : files) {
        if (file.wanted) {
            total += file.done;
        }
    }
    return total;
}

double SimTask::Percent() const {
    const std::uint64_t wanted = WantedSize();
    // Nothing wanted counts as complete, and this avoids dividing by zero.
    if (wanted == 0) {
        return 100.0;
    }
    const double percent = 100.0 * static_cast<double>(DoneWanted()) / static_cast<double>(wanted);
    // An unfinished task never shows 100.
    return Complete() || percent < 99.9 ? percent : 99.9;
}

std::int64_t SimTask::EtaSeconds() const {
    if (status != TaskStatus::Downloading || downloadRate == 0) {
        return -1;
    }
    const std::uint64_t left = WantedSize() - DoneWanted();
    // Rounds up, so a started second counts whole: 1001 bytes left at 500 a second give 3.
    return static_cast<std::int64_t>((left + downloadRate - 1) / downloadRate);
}

}  // namespace tandrel::sim
