#pragma once
// The command-line options that give a program simulated discovery units:
//   --discovery-unit UNIT      a unit (repeatable; UNIT as ParseDiscoveryUnit reads it)
//   --discovery-address IPV4   a local address the units hear and answer on (repeatable;
//                              default 127.0.0.1, so nothing reaches a real network)
//   --discovery-port N         the discovery UDP port (default 8888)

#include <string>

#include "sim/discovery/discovery_responder.h"

namespace tandrel::sim {

bool IsDiscoveryOption(const std::string& option);
// Applies one of the options above with its value; false with `error` when the value is bad.
bool ApplyDiscoveryOption(const std::string& option, const std::string& value,
                          DiscoveryConfig* config, std::string* error);
// The options' lines for a program's --help.
std::string DiscoveryOptionsUsage();

}  // namespace tandrel::sim
