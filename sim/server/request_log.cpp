/*
 * One mutex covers writers and readers, and Snapshot returns a copy that later appends or a Clear
 * don't alter.
 */
#include "sim/server/request_log.h"

namespace tandrel::sim {

void RequestLog::Append(LoggedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<LoggedRequest> RequestLog::Snapshot() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace tandrel::sim
