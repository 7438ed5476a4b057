#include "tools/tandrel-cli/command_table.h"

#include <array>

#include "tools/tandrel-cli/commands/test_command.h"

namespace tandrel::cli {
namespace {

constexpr std::array kCommands = {
    CommandInfo{"test", "test",
                "log in, check that Haulbay is installed, enabled and open to the account, "
                "log out; prints the outcome",
                &RunTestCommand},
};

}  // namespace

std::span<const CommandInfo> Commands() {
    return kCommands;
}

const CommandInfo* FindCommand(const std::string& name) {
    for (const CommandInfo& c : kCommands) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

}  // namespace tandrel::cli
