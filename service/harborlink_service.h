#pragma once
// The discovery service as a whole: one per user, alive while it has clients. It holds the
// single-instance lock, resets the client registry, serves the two sockets, runs the engine and
// checks every housekeeping interval whether any client is left.

#include <chrono>
#include <string>

#include "service/engine/engine_settings.h"
#include "service/support/stop_signal.h"

namespace tandrel::service {

struct ServiceSettings {
    std::string runtimeDir;    // an existing private folder
    std::string registryPath;  // empty: no registry mirror
    EngineSettings engine;
    // Pings and the "any client left?" check; the first check comes one interval after start.
    std::chrono::milliseconds housekeeping{10000};
    std::chrono::milliseconds pairingTimeout{10000};
    std::chrono::milliseconds sendTimeout{2000};
    size_t maxClients = 20;
    TraceFn trace;
};

enum class ServiceOutcome {
    kServed,       // ran until no client was left (or RequestClose)
    kAnotherRuns,  // another service holds the lock: nothing was touched
    kFailed,       // the lock could not be used
};

class HarborlinkService {
  public:
    explicit HarborlinkService(ServiceSettings settings);

    ServiceOutcome Run(std::string* error);
    // Ends Run at once (any thread, any time).
    void RequestClose() { close_.Set(); }

  private:
    ServiceSettings settings_;
    StopSignal close_;
};

}  // namespace tandrel::service
