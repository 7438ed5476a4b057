/*
 * Keeps at most one switch per act in a map guarded by one mutex, so switches can change while
 * requests look them up.
 */
#include "sim/router/failure_switches.h"

namespace tandrel::sim {

void FailureSwitches::Set(const FailureSwitch& failure) {
    std::lock_guard lock(mutex_);
    if (failure.mode == FailMode::None) {
        // Erasing instead of storing None lets the act fall back to the switch for every request.
        byAct_.erase(failure.act);
    } else {
        byAct_[failure.act] = failure;
    }
}

void FailureSwitches::Clear() {
    std::lock_guard lock(mutex_);
    byAct_.clear();
}

std::optional<FailureSwitch> FailureSwitches::Find(const std::string& act) const {
    std::lock_guard lock(mutex_);
    if (const auto own = byAct_.find(act); own != byAct_.end()) {
        return own->second;
    }
    if (const auto every = byAct_.find(""); every != byAct_.end()) {
        return every->second;
    }
    return std::nullopt;
}

}  // namespace tandrel::sim
