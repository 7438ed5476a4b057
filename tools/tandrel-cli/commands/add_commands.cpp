// Adding downloads: torrents (files, torrent URLs, magnet links) and lists of links.

#include <cstdlib>
#include <ostream>

#include "api/bodies/add_bodies.h"
#include "api/families/pref_records.h"
#include "api/families/task_records.h"
#include "api/upload/upload_job.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/nas_call.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// The folder new tasks go to: --dir, or the NAS's default download folder; nothing when the
// NAS did not give one (tasks are never sent to an empty folder).
std::optional<std::u16string> TargetFolder(NasCall& call, const std::optional<std::string>& dir) {
    if (dir) return FromUtf8(*dir);
    PreferencesRecord prefs;
    if (!call.Run(RequestKind::GetPref, {}, &prefs)) return std::nullopt;
    if (prefs.prefs.defaultFolder.empty()) return std::nullopt;
    return prefs.prefs.defaultFolder;
}

// Either character counts. A link containing one would no longer be a single line in the list that
// is sent.
bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

int RunAddCommand(CliContext& context) {
    ArgReader reader(context.options().arguments);
    std::optional<std::string> dir;
    if (!reader.TakeValue("--dir", &dir)) return context.UsageError(reader.error());
    const std::vector<std::string> items = reader.Rest();
    if (!reader.error().empty()) return context.UsageError(reader.error());
    if (items.empty()) return context.UsageError("add needs .torrent files or torrent URLs");
    if (dir && dir->empty()) return context.UsageError("--dir needs a folder");

    return RunWithNas(context, "add", [&](NasCall& call, Json::Value& doc) {
        NasSession& session = call.session();
        const std::optional<std::u16string> folder = TargetFolder(call, dir);
        if (!folder) {
            if (!session.IsConnected()) return call.FailureExit();
            return call.Fail("the NAS's default download folder could not be read; give --dir");
        }
        doc["folder"] = ToUtf8(*folder);
        doc["items"] = Json::Value(Json::arrayValue);
        UploadJob job([&session] { return &session; }, *folder);
        std::vector<std::u16string> sources;
        for (const std::string& item : items)
            sources.push_back(FromUtf8(item));
        job.SetItems(std::move(sources));
        job.SetCheckContentsDefault(false);
        // Every failure gets a line on standard error, also where the windows show none.
        job.SetRequestRunner([&call](NasSession&, RequestKind kind, const RequestArgs& args,
                                     ReplyRecord* output,
                                     bool) { return RunResult{call.Run(kind, args, output)}; });
        job.RunUploads(true);
        job.AddUploaded(false, nullptr);
        bool allAdded = true;
        for (const UploadItem& result : job.results()) {
            const std::string item = ToUtf8(result.source);
            allAdded = allAdded && result.added;
            // A failed item has no name from the NAS to show.
            const std::string shown = result.uploaded ? ToUtf8(result.DisplayName()) : "";
            Json::Value row;
            row["item"] = item;
            row["name"] = shown;
            row["torrent"] = result.uploaded ? ToUtf8(result.torrent.torrent) : "";
            row["totalSize"] = ToUtf8(result.torrent.totalSize);
            row["uploaded"] = result.uploaded;
            row["added"] = result.added;
            doc["items"].append(row);
            if (!context.options().json) {
                context.out() << (result.added ? "added   " : "failed  ") << TerminalText(item);
                if (!shown.empty()) context.out() << "  (" << TerminalText(shown) << ")";
                context.out() << "\n";
            }
        }
        return allAdded ? kExitOk : call.FailureExit();
    });
}

int RunLinksCommand(CliContext& context) {
    const std::vector<std::string>& all = context.options().arguments;
    if (all.empty() || all[0] != "add") return context.UsageError("links wants 'add' and links");
    ArgReader reader(std::vector<std::string>(all.begin() + 1, all.end()));
    std::optional<std::string> dir, user;
    if (!reader.TakeValue("--dir", &dir) || !reader.TakeValue("--link-user", &user)) {
        return context.UsageError(reader.error());
    }
    const bool passwordFromStdin = reader.TakeFlag("--link-password-stdin");
    const std::vector<std::string> links = reader.Rest();
    if (!reader.error().empty()) return context.UsageError(reader.error());
    if (links.empty()) return context.UsageError("links add needs at least one link");
    if (dir && dir->empty()) return context.UsageError("--dir needs a folder");
    if (passwordFromStdin && !user) {
        return context.UsageError("--link-password-stdin goes with --link-user");
    }
    std::vector<std::u16string> lines;
    for (const std::string& link : links) {
        const std::optional<LinkType> type = ClassifyLink(FromUtf8(link));
        if (!type || HasLineBreak(link)) {
            return context.UsageError("'" + link +
                                      "' is not an http://, https://, ftp://, thunder://, "
                                      "flashget:// or qqdl:// link");
        }
        // Credentials belong to HTTP/FTP links only; the other kinds are sent without them.
        if (user && *type != LinkType::HttpFtp) {
            return context.UsageError(
                "--link-user applies to http://, https:// and ftp:// "
                "links only, not to '" +
                link + "'");
        }
        lines.push_back(FromUtf8(link));
    }

    return RunWithNas(context, "links add", [&](NasCall& call, Json::Value& doc) {
        LinkAuth auth;
        if (user) {
            auth.enabled = true;
            auth.account = FromUtf8(*user);
            std::optional<std::string> password;
            if (passwordFromStdin) {
                password = context.ReadInputLine();
                if (!password) return call.Fail("standard input gave no link password");
            } else if (const char* env = std::getenv("TANDREL_LINK_PASSWORD")) {
                password = env;
            }
            auth.password = FromUtf8(password.value_or(""));
        }
        const std::optional<std::u16string> folder = TargetFolder(call, dir);
        if (!folder) {
            if (!call.session().IsConnected()) return call.FailureExit();
            return call.Fail("the NAS's default download folder could not be read; give --dir");
        }
        doc["folder"] = ToUtf8(*folder);
        doc["links"] = static_cast<Json::UInt64>(lines.size());
        if (!call.Run(RequestKind::DownloadAdd, args::Text{DownloadAddBody(lines, *folder, auth)}))
            return call.FailureExit();
        if (!context.options().json) {
            context.out() << "added " << lines.size() << " link(s) to " << TerminalText(*folder)
                          << "\n";
        }
        return kExitOk;
    });
}

}  // namespace tandrel::cli
