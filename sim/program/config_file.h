#pragma once
// nas-sim's JSON configuration file.

#include <string>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

// Applies the settings of a configuration file's text to `config`. Unknown members and members
// of the wrong type are errors.
bool ApplyConfigText(const std::string& jsonText, SimConfig* config, std::string* error);

}  // namespace tandrel::sim
