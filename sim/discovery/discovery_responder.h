#pragma once
// Simulated NAS units on the discovery protocol: they announce themselves, answer searches,
// answer requests as configured, and leave when stopped. They listen on every address but hear
// and send only on the interfaces of the configured local addresses (loopback by default), so a
// test never reaches a real network.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "discovery/discovered_nas.h"
#include "sim/discovery/discovery_unit.h"

namespace tandrel::sim {

struct DiscoveryConfig {
    uint16_t port = 8888;
    std::vector<uint32_t> addresses;  // local s_addr values to send from; empty: 127.0.0.1
    std::vector<SimDiscoveryUnit> units;
    bool announceAtStart = true;
    std::chrono::milliseconds progressGap{50};  // between the progress replies of a task
};

class DiscoveryResponder {
  public:
    explicit DiscoveryResponder(DiscoveryConfig config);
    ~DiscoveryResponder();  // Stop
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    bool Start(std::string* error);
    // Every unit leaves (DISC_LEAVE), then the socket closes.
    void Stop();

    // A unit that stops answering stays silent to searches and requests (no DISC_LEAVE).
    bool SetAnswering(const std::string& key, bool answering);
    // An unsolicited announcement; `changed` gives it a new sequence number first.
    bool Announce(const std::string& key, bool changed = false);
    bool Leave(const std::string& key);

    // The requests addressed to a unit, as decoded (newest last).
    std::vector<DiscoveredNas> Requests() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tandrel::sim
