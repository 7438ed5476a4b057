#pragma once
// What the discovery engine may use: which local addresses it sends from, which port, and its
// intervals. The defaults of this struct confine it to nothing; the program fills in the usual
// settings (every address, port 8888) unless the environment says otherwise.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tandrel::service {

using TraceFn = std::function<void(const std::string&)>;

struct EngineSettings {
    bool enabled = true;              // false: no sockets at all; searches end empty
    uint16_t port = 8888;             // listened on, and the default destination
    bool allAddresses = false;        // every local IPv4 address (not confined)
    std::vector<uint32_t> addresses;  // s_addr values, used when not allAddresses
    std::chrono::milliseconds repeatGap{200};
    std::chrono::milliseconds agingWindow{1000};
    std::chrono::milliseconds listedNoticeGap{20};
    // A search lists the known units within this, whatever their number: the gap shrinks.
    std::chrono::milliseconds listingBudget{250};
    std::chrono::milliseconds probeTimeout{5000};
    std::chrono::milliseconds sendTimeout{1000};
    // Every packet is taken at once; only its probe needs a thread. Beyond these a probe is left
    // out and made at the unit's next packet. The bound per sending address keeps one LAN host
    // that announces ever new units from taking every thread from the others' search answers.
    size_t maxProbeThreads = 32;
    size_t maxProbesPerSource = 4;
    // Any LAN host can announce new keys: the known list and the pending requests stay within
    // these (the oldest unreachable units and reachability requests give way first).
    size_t maxKnown = 256;
    size_t maxPending = 256;
    uint16_t wakeOnLanPort = 80;
    TraceFn trace;

    // Confined: only the listed addresses; datagrams are taken only from their interfaces and
    // web services are probed only inside their subnets.
    bool confined() const { return !allAddresses; }
};

}  // namespace tandrel::service
