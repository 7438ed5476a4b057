#pragma once
// The commands tandrel-cli knows; each command is a function of its own file.

#include <span>
#include <string>

namespace tandrel::cli {

class CliContext;

struct CommandInfo {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(CliContext& context);
};

std::span<const CommandInfo> Commands();
const CommandInfo* FindCommand(const std::string& name);

}  // namespace tandrel::cli
