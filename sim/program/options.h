#pragma once
// The command line of nas-sim.

#include <string>
#include <vector>

#include "sim/discovery/discovery_responder.h"
#include "sim/nas_simulator.h"

namespace tandrel::sim {

struct ProgramOptions {
    SimConfig config;
    std::string portsFile;
    bool logRequests = false;
    bool showHelp = false;
    DiscoveryConfig discovery;  // simulated units on the discovery protocol; none: off
};

// The arguments after the program name. A --config file is applied first, wherever it stands;
// the other options then override its settings (--user and --fail add to its lists).
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions* out,
                         std::string* error);

std::string UsageText();

}  // namespace tandrel::sim
