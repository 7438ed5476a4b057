#pragma once
// Holds replies back by the configured delay. A stopping simulator opens the gate, so no serving
// thread outlives Stop() by more than its own reply.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tandrel::sim {

class ReplyGate {
  public:
    using Clock = std::chrono::steady_clock;

    // Applies to waiting replies too: a shorter delay lets them go at once.
    void SetDelay(std::chrono::milliseconds delay);
    // Open: nobody waits any more, until Arm().
    void Open();
    void Arm();
    // Returns at `arrival` plus the delay, or when the gate opens.
    void Wait(Clock::time_point arrival) const;
    // Returns once `holding` turns false (checked again after each Wake) or the gate opens.
    void HoldWhile(const std::function<bool()>& holding) const;
    // Waits `pause`; false when the gate opened meanwhile (the simulator stops).
    bool Pause(std::chrono::milliseconds pause) const;
    void Wake();

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::chrono::milliseconds delay_{0};
    bool open_ = false;
};

}  // namespace tandrel::sim
