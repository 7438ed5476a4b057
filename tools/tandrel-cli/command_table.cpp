#include "tools/tandrel-cli/command_table.h"

#include <array>

#include "tools/tandrel-cli/commands/discover_command.h"
#include "tools/tandrel-cli/commands/import_reg_command.h"
#include "tools/tandrel-cli/commands/nas_command.h"
#include "tools/tandrel-cli/commands/test_command.h"

namespace tandrel::cli {
namespace {

constexpr std::array kCommands = {
    CommandInfo{"test", "test",
                "log in, check that Haulbay is installed, enabled and open to the account, "
                "log out; prints the outcome",
                &RunTestCommand},
    CommandInfo{"nas", "nas list | nas add [--no-test] | nas remove SLOT",
                "the saved NAS entries: list them (never the password); add --nas/--user after "
                "a connection test (the next free slot; at most three); remove one (the slots "
                "behind move forward)",
                &RunNasCommand},
    CommandInfo{"import-reg", "import-reg FILE [--replace]",
                "import the settings and saved NAS entries of a Windows registry export (.reg, "
                "UTF-16); nothing is written unless all of it can be",
                &RunImportRegCommand},
    CommandInfo{"discover", "discover",
                "search the local networks for NAS units through harborlink (started when none "
                "runs) and print one row per usable interface: name, IPv4 address, model",
                &RunDiscoverCommand},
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
