#pragma once
// The command line and the JSON configuration file of nas-sim.

#include <string>
#include <vector>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

struct ProgramOptions {
    SimConfig config;
    std::string portsFile;
    bool logRequests = false;
    bool showHelp = false;
};

// The arguments after the program name. A --config file is applied first, wherever it stands;
// the other options then override its settings (--user and --fail add to its lists).
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions* out,
                         std::string* error);

// Applies the settings of a configuration file's text to `config`.
bool ApplyConfigText(const std::string& jsonText, SimConfig* config, std::string* error);

// "NAME:PASSWORD[:noright][:admin]"; the flags are taken off the end, so a password may hold ':'.
bool ParseAccount(const std::string& text, SimAccount* out, std::string* error);
// "ACT=MODE[:CODE]"; ACT "*" or empty means every request.
bool ParseFailureSwitch(const std::string& text, FailureSwitch* out, std::string* error);
// "installed", "disabled" or "missing".
bool ParseHaulbayState(const std::string& text, bool* installed, bool* enabled);

std::string UsageText();

}  // namespace tandrel::sim
