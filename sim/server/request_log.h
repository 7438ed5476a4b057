#pragma once
// Every request the NAS received, in arrival order, for tests to compare byte for byte.

#include <mutex>
#include <vector>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

class RequestLog {
  public:
    void Append(LoggedRequest request);
    std::vector<LoggedRequest> Snapshot() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<LoggedRequest> requests_;
};

}  // namespace tandrel::sim
