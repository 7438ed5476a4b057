#pragma once

namespace tandrel::cli {

class CliContext;

// `test`: the connection test of the add-NAS flow, from the command line.
int RunTestCommand(CliContext& context);

}  // namespace tandrel::cli
