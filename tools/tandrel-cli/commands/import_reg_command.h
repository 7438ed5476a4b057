#pragma once

namespace tandrel::cli {

class CliContext;

// `import-reg FILE [--replace]`: settings and saved NAS entries from a Windows registry export.
int RunImportRegCommand(CliContext& context);

}  // namespace tandrel::cli
