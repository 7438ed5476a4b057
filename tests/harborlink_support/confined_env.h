#pragma once
// Settings that keep a test's discovery service to itself: its own runtime folder and registry,
// loopback only, a port nobody else uses. Nothing a test runs may reach a real network.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::hltest {

// A UDP port that is free on every address right now (bound once, then released).
uint16_t FreeUdpPort();

// "NAME=VALUE" entries for a harborlink (or a client that starts one) under `dir`.
std::vector<std::string> ConfinedServiceEnv(const std::string& dir, uint16_t port,
                                            int housekeepingMs = 10000);

// Sets environment variables for the life of the object and restores the old values after.
class ScopedEnv {
  public:
    explicit ScopedEnv(const std::vector<std::string>& entries);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

}  // namespace tandrel::hltest
