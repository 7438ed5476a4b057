#pragma once
// Haulbay's state behind one lock, brought up to the NAS's clock before each use: the seconds
// that passed since the last request are run one by one (at most an hour of them; a longer gap
// is a NAS that slept), so tasks, feeds and searches move only as the clock says.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "sim/state/haulbay_world.h"

namespace tandrel::sim {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

class HaulbayState {
  public:
    static constexpr std::int64_t kLongestCatchUp = 3600;

    // An empty clock is the system clock.
    HaulbayState(WallClock clock, std::uint64_t volumeBytes);

    // Runs `work` on the state, under the lock, after the clock caught up.
    template <typename Work>
    auto With(Work&& work) -> decltype(work(std::declval<HaulbayWorld&>())) {
        std::lock_guard lock(mutex_);
        CatchUp();
        return work(world_);
    }

  private:
    void CatchUp();

    std::mutex mutex_;
    WallClock clock_;
    HaulbayWorld world_;
    std::int64_t lastSecond_ = INT64_MIN;
};

}  // namespace tandrel::sim
