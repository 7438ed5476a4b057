#pragma once
// This PC's IPv4 addresses, as the engine uses them: the ones it sends from, whether the network
// is up, which address a request names as its sender, and where probes may go.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "discovery/discovered_nas.h"
#include "discovery/net/interface_addresses.h"
#include "service/engine/engine_settings.h"

namespace tandrel::service {

// The addresses the engine uses: all of them, or those of the configured ones present here (in
// the configured order).
std::vector<LocalAddress> SelectAddresses(const std::vector<LocalAddress>& all,
                                          const EngineSettings& settings);

// Where the engine gets its addresses; tests give it fixed lists. False: cannot be read.
using AddressSource = std::function<bool(std::vector<LocalAddress>*)>;
AddressSource SystemAddresses(const EngineSettings& settings);

// A network is up when one of `used` has a running link; loopback counts only when the
// addresses were configured (confined), since a PC with nothing but loopback has no network.
bool NetworkUp(const std::vector<LocalAddress>& used, bool confined);

// The address a request to `nas` names as its sender: one of ours in the subnet of one of the
// NAS's interfaces, else the first running non-loopback one, else the first running one; dotted,
// or "" when there is none.
std::string RequesterAddress(const std::vector<LocalAddress>& used, const DiscoveredNas& nas);

// Whether a web service at `address` may be probed: always when not confined, else only inside
// the subnet of a used address.
bool MayProbe(uint32_t address, const std::vector<LocalAddress>& used, bool confined);

}  // namespace tandrel::service
