#pragma once
// Where this program and the programs installed with it are.

#include <string>
#include <string_view>
#include <vector>

namespace tandrel::platform {

// The running program's own file (/proc/self/exe); empty when it cannot be read.
std::string SelfExecutablePath();

// Where a program installed with one in `folder` may be, in the order tried: "<folder>/<name>",
// "<folder>/../libexec/velmora/<name>", and for a helper in libexec/velmora (the updater
// restarting tandrel) "<folder>/../../bin/<name>".
std::vector<std::string> SiblingProgramCandidates(const std::string& folder, std::string_view name);

// A program installed with this one: the first of SiblingProgramCandidates for this program's
// own folder that exists and may be executed. Empty when none does. `name` must be a plain file
// name.
std::string FindSiblingProgram(std::string_view name);

}  // namespace tandrel::platform
