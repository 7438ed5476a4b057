#include "tools/tandrel-cli/commands/import_reg_command.h"

#include <ostream>

#include "core/settings/regimport/reg_import.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {

int RunImportRegCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    const bool replace = args.size() == 2 && args[1] == "--replace";
    if (args.empty() || (args.size() == 2 && !replace) || args.size() > 2) {
        return context.UsageError("import-reg wants a .reg file (and optionally --replace)");
    }
    platform::RegistryStore* store = context.Store();
    if (!store) return kExitActFailed;

    const std::string& file = args[0];
    const std::string shownFile = TerminalText(file);
    const regimport::ImportResult result = regimport::ImportRegFile(
        file, *store, replace ? regimport::ImportMode::kReplace : regimport::ImportMode::kMerge);
    for (const regimport::RegFileMessage& m : result.skipped) {
        context.err() << shownFile << ":" << m.line << ": skipped: " << TerminalText(m.text)
                      << "\n";
    }
    for (const regimport::RegFileMessage& m : result.errors) {
        context.err() << shownFile << ":" << m.line << ": " << TerminalText(m.text) << "\n";
    }
    if (!result.ok) {
        context.err() << "tandrel-cli: nothing was imported\n";
        return kExitActFailed;
    }
    if (context.options().json) {
        Json::Value out;
        out["command"] = "import-reg";
        out["keys"] = result.keys;
        out["values"] = result.values;
        WriteJson(context.out(), out);
    } else {
        context.out() << "Imported " << result.keys << " keys and " << result.values
                      << " values.\n";
    }
    return kExitOk;
}

}  // namespace tandrel::cli
