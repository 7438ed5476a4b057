#pragma once
// Where this program and the programs installed with it are.

#include <string>
#include <string_view>

namespace tandrel::platform {

// The running program's own file (/proc/self/exe); empty when it cannot be read.
std::string SelfExecutablePath();

// A program installed with this one: "<own folder>/<name>", else
// "<own folder>/../libexec/velmora/<name>", the first that exists and may be executed. Empty
// when neither does. `name` must be a plain file name.
std::string FindSiblingProgram(std::string_view name);

}  // namespace tandrel::platform
