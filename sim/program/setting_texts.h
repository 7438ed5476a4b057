#pragma once
// The small texts nas-sim's options and configuration file share: accounts, failure switches and
// the state of the application.

#include <string>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

// "NAME:PASSWORD[:noright][:admin]"; the flags are taken off the end, so a password may hold ':'.
bool ParseAccount(const std::string& text, SimAccount* out, std::string* error);
// "ACT=MODE[:CODE]"; ACT "*" or empty means every request.
bool ParseFailureSwitch(const std::string& text, FailureSwitch* out, std::string* error);
// "installed", "disabled" or "missing".
bool ParseHaulbayState(const std::string& text, bool* installed, bool* enabled);
// A whole decimal number from `low` to `high`, nothing else.
bool ParseInt(const std::string& text, int low, int high, int* out);

}  // namespace tandrel::sim
