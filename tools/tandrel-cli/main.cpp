// tandrel-cli: the NAS web API from the command line.

#include <iostream>
#include <string>
#include <vector>

#include "api/transport/http_library.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/cli_options.h"
#include "tools/tandrel-cli/command_table.h"
#include "tools/tandrel-cli/exit_codes.h"

// Help is handled before parse errors, so it is shown even beside a faulty argument.
int main(int argc, char** argv) {
    using namespace tandrel::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (parsed.options.help) {
        PrintHelp(std::cout);
        return kExitOk;
    }
    // Built before the error check because UsageError is a method of the context.
    CliContext context(parsed.options, std::cin, std::cout, std::cerr);
    if (!parsed.error.empty()) return context.UsageError(parsed.error);

    // Must outlive the command; it is destroyed only after run has returned.
    tandrel::HttpLibraryScope http;
    return FindCommand(parsed.options.command)->run(context);
}
