// The NAS's folders: list the sub-folders of one, create one.

#include <ostream>

#include "api/bodies/folder_bodies.h"
#include "api/families/folder_records.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/nas_call.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

int List(CliContext& context, const std::string& path) {
    return RunWithNas(context, "folders ls", [&](NasCall& call, Json::Value& doc) {
        const std::u16string node = FolderNodeText(FromUtf8(path));
        doc["node"] = ToUtf8(node);
        if (!call.Run(RequestKind::GetTree, args::FolderNode{node})) return call.FailureExit();
        const FolderState state = call.session().records().folders().Copy();
        doc["folders"] = Json::Value(Json::arrayValue);
        for (const FolderNode& f : state.folders) {
            doc["folders"].append(ToUtf8(f.name));
            if (!context.options().json) context.out() << TerminalText(f.name) << "\n";
        }
        return kExitOk;
    });
}

int MakeFolder(CliContext& context, const std::string& parent, const std::string& name) {
    return RunWithNas(context, "folders mkdir", [&](NasCall& call, Json::Value& doc) {
        doc["parent"] = parent;
        doc["name"] = name;
        if (!call.Run(RequestKind::CreateDir,
                      args::Text{CreateDirBody(FromUtf8(parent), FromUtf8(name))}))
            return call.FailureExit();
        if (!context.options().json) {
            context.out() << "created " << TerminalText(FolderNodeText(FromUtf8(parent))) << "/"
                          << TerminalText(name) << "\n";
        }
        return kExitOk;
    });
}

}  // namespace

// Checks the sub-command and the number of its arguments before anything logs in. A known word
// with a wrong count, such as "ls a b" or "mkdir a", falls through to the general usage error at
// the end.
int RunFoldersCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    const std::string sub = args.empty() ? "" : args[0];
    // Without a path, List gets an empty string.
    if (sub == "ls" && args.size() <= 2) return List(context, args.size() == 2 ? args[1] : "");
    if (sub == "mkdir" && args.size() == 3) {
        const std::string& parent = args[1];
        const std::string& name = args[2];
        // Both spellings mean the level of the shared folders themselves, where this command does
        // not create anything.
        if (parent.empty() || parent == "/") {
            return context.UsageError("folders mkdir wants a parent inside a shared folder");
        }
        // The name has to be one path component: "a/b", "." or ".." would point somewhere other
        // than a new folder directly under the parent.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            return context.UsageError("folders mkdir wants one folder name, without '/'");
        }
        return MakeFolder(context, parent, name);
    }
    return context.UsageError("folders wants 'ls [PATH]' or 'mkdir PARENT NAME'");
}

}  // namespace tandrel::cli
