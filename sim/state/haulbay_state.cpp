#include "sim/state/haulbay_state.h"

#include <algorithm>

#include "sim/state/rss_downloads.h"
#include "sim/state/task_progress.h"

namespace tandrel::sim {

void SetUpDefaultFolders(HaulbayWorld& world, std::uint64_t volumeBytes) {
    const int volume = world.folders.AddVolume("Volume 1", volumeBytes);
    for (const char* share : {"Download", "Multimedia", "Public"}) {
        world.folders.AddShare(share, volume);
    }
}

HaulbayState::HaulbayState(WallClock clock, std::uint64_t volumeBytes) : clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] { return std::chrono::system_clock::now(); };
    }
    SetUpDefaultFolders(world_, volumeBytes);
}

void HaulbayState::CatchUp() {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
    if (lastSecond_ == INT64_MIN || now < lastSecond_) {
        // First use, or a clock set back: nothing to run, the state keeps what it has.
        lastSecond_ = now;
    }
    const bool moved = now > lastSecond_;
    for (std::int64_t second = std::max(lastSecond_, now - kLongestCatchUp) + 1; second <= now;
         ++second) {
        world_.now = second;
        RunOneSecond(world_.tasks, world_.settings, world_.schedule, second);
    }
    lastSecond_ = std::max(lastSecond_, now);
    world_.now = now;
    if (moved) {
        // Filters look once per catch-up: feeds are read every few minutes, not every second.
        DownloadFilteredItems(world_);
    }
    world_.search.Refresh(now);
}

}  // namespace tandrel::sim
