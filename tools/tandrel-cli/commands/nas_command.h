#pragma once

namespace tandrel::cli {

class CliContext;

// `nas list|add|remove`: the saved NAS entries.
int RunNasCommand(CliContext& context);

}  // namespace tandrel::cli
