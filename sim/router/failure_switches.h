#pragma once
// The failures switched on by tests: per act, or for every request.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

class FailureSwitches {
  public:
    // act "" = every request. Mode None removes the switch for that act.
    void Set(const FailureSwitch& failure);
    void Clear();
    // The switch for the act, else the one for every request, else nullopt.
    std::optional<FailureSwitch> Find(const std::string& act) const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, FailureSwitch> byAct_;
};

}  // namespace tandrel::sim
