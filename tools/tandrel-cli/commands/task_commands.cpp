// Task commands: list, info, start, pause, remove, queue.

#include <algorithm>
#include <array>
#include <iomanip>
#include <optional>
#include <ostream>

#include "api/bodies/task_bodies.h"
#include "api/families/task_records.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/nas_call.h"
#include "tools/tandrel-cli/commands/task_id_args.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// The keys the task list's columns sort by, and the queue order.
constexpr std::array<std::string_view, 9> kSortKeys = {
    "position", "name", "size", "percent", "download", "upload", "eta", "status", "type"};

// For JSON, which gets the text as the NAS gave it; Shown is the counterpart for the terminal.
std::string U8(const std::u16string& text) {
    return ToUtf8(text);
}

// For text output.
std::string Shown(const std::u16string& text) {
    return TerminalText(text);
}

// The NAS's own wording wins, and the number is used only when there is none. TaskJson makes the
// same choice, so keep the two in step.
std::string EtaText(const TaskRecord& t) {
    return t.etaText.empty() ? std::to_string(t.eta) : Shown(t.etaText);
}

Json::Value TaskJson(const TaskRecord& t) {
    Json::Value row;
    row["id"] = U8(t.taskKey);
    row["name"] = U8(t.name);
    row["position"] = static_cast<Json::Int64>(t.position);
    row["size"] = U8(t.size);
    row["percent"] = U8(t.percent);
    row["download"] = U8(t.download);
    row["upload"] = U8(t.upload);
    // "eta" is therefore a string for some tasks and a number for others, and a reader of the JSON
    // has to accept both.
    if (t.etaText.empty()) {
        row["eta"] = static_cast<Json::Int64>(t.eta);
    } else {
        row["eta"] = U8(t.etaText);
    }
    row["status"] = U8(t.status);
    row["owner"] = U8(t.owner);
    row["type"] = U8(t.type);
    return row;
}

// Prints straight to the stream row by row, so a long list needs no second copy in memory. A value
// wider than its column is not cut but moves the rest of its row to the right, which is why the
// name comes last.
void PrintTasks(std::ostream& out, const TaskList& list) {
    out << std::left << std::setw(10) << "ID" << std::setw(14) << "STATUS" << std::setw(9)
        << "PERCENT" << std::setw(12) << "SIZE" << std::setw(12) << "DOWN" << std::setw(12) << "UP"
        << std::setw(10) << "ETA"
        << "NAME\n";
    for (const TaskRecord& t : list.tasks) {
        out << std::setw(10) << Shown(t.taskKey) << std::setw(14) << Shown(t.status) << std::setw(9)
            << Shown(t.percent) << std::setw(12) << Shown(t.size) << std::setw(12)
            << Shown(t.download) << std::setw(12) << Shown(t.upload) << std::setw(10) << EtaText(t)
            << Shown(t.name) << "\n";
    }
    out << "Total: down " << Shown(list.totalDownloadSpeed) << ", up "
        << Shown(list.totalUploadSpeed) << "\n";
}

// One act of a task operation with the body composed for it.
struct TaskAct {
    // Chosen by the kind of task: BitTorrent and HTTP/FTP ids need different requests, so one
    // command can yield two acts.
    RequestKind kind;
    std::u16string body;
};

// Gives the name of the first act listed for the kind, used as the label in both outputs; a kind
// that FindKind does not know gets an empty label.
std::string ActName(RequestKind kind) {
    const KindInfo* info = FindKind(static_cast<int>(kind));
    return info ? info->acts[0].act : "";
}

// Sends each act (the BitTorrent part and the HTTP/FTP part go on independently, as in the
// task panel) and reports each.
int RunTaskActs(CliContext& context, const std::string& name, const std::vector<TaskAct>& acts) {
    return RunWithNas(context, name, [&](NasCall& call, Json::Value& doc) {
        bool allOk = true;
        doc["acts"] = Json::Value(Json::arrayValue);
        for (const TaskAct& act : acts) {
            // Run is called before its result is joined with allOk. Written as "allOk &&
            // call.Run(...)", a failed BitTorrent act would keep the HTTP/FTP act from being sent.
            const bool ok = call.Run(act.kind, args::Text{act.body});
            allOk = allOk && ok;
            Json::Value row;
            row["act"] = ActName(act.kind);
            row["body"] = U8(act.body);
            row["ok"] = ok;
            doc["acts"].append(row);
            if (!context.options().json) {
                context.out() << ActName(act.kind) << " " << Shown(act.body) << ": "
                              << (ok ? "done" : "failed") << "\n";
            }
        }
        // One failed act makes the whole command fail even if the other went through; the rows in
        // "acts" show which of them took effect.
        return allOk ? kExitOk : call.FailureExit();
    });
}

// Turns arguments into ids split by kind, or reports the usage error and returns nullopt.
// `exitCode` is written only in the failing cases, so callers may use it only when no ids come
// back. One malformed id rejects the whole command before any request goes out.
std::optional<TaskIds> IdsOrUsage(CliContext& context, const std::vector<std::string>& args,
                                  const std::string& command, int* exitCode) {
    if (args.empty()) {
        *exitCode = context.UsageError(command + " needs at least one task id");
        return std::nullopt;
    }
    std::string bad;
    std::optional<TaskIds> ids = SplitTaskIds(args, &bad);
    if (!ids) {
        *exitCode = context.UsageError("'" + bad +
                                       "' is not a task id (digits, or HF and digits for "
                                       "HTTP/FTP tasks, as 'list' prints them)");
    }
    return ids;
}

// Shared by start and pause, which differ only in the two request kinds they pass in.
int RunStartOrPause(CliContext& context, const std::string& name, RequestKind btKind,
                    RequestKind hfKind) {
    int exitCode = kExitUsage;
    std::optional<TaskIds> ids = IdsOrUsage(context, context.options().arguments, name, &exitCode);
    if (!ids) return exitCode;
    std::vector<TaskAct> acts;
    // A group without ids gets no act, so no request with an empty id list is sent. "start 12 HF3"
    // makes two acts, BitTorrent first, while "start 12" makes one.
    if (!ids->bitTorrent.empty()) acts.push_back({btKind, IdList(ids->bitTorrent)});
    if (!ids->httpFtp.empty()) acts.push_back({hfKind, IdList(ids->httpFtp)});
    return RunTaskActs(context, name, acts);
}

}  // namespace

// Checks all options before RunWithNas, so a mistyped one costs no request, then fetches the list
// and writes it as a table or as JSON.
int RunListCommand(CliContext& context) {
    ArgReader reader(context.options().arguments);
    std::optional<std::string> filter, sort, order;
    if (!reader.TakeValue("--filter", &filter) || !reader.TakeValue("--sort", &sort) ||
        !reader.TakeValue("--order", &order)) {
        return context.UsageError(reader.error());
    }
    // Whatever is left once the three options are taken is an error. The reader's own message is
    // preferred, and the general one is used when it has none.
    if (!reader.Rest().empty()) {
        return context.UsageError(reader.error().empty() ? "list takes no arguments"
                                                         : reader.error());
    }
    // The sort key and order go into the query unescaped, so only the known ones are taken.
    if (sort && std::find(kSortKeys.begin(), kSortKeys.end(), *sort) == kSortKeys.end()) {
        return context.UsageError(
            "--sort wants position, name, size, percent, download, upload, eta, status or type");
    }
    if (order && *order != "asc" && *order != "desc") {
        return context.UsageError("--order wants asc or desc");
    }
    return RunWithNas(context, "list", [&](NasCall& call, Json::Value& doc) {
        NasSession& session = call.session();
        // Options that were not given leave their fields as args::TaskList sets them up, so a
        // plain "list" sends the same query as info does.
        args::TaskList query;
        if (filter) query.filter = FromUtf8(*filter);
        if (sort) query.sortKey = FromUtf8(*sort);
        if (order) query.sortOrder = FromUtf8(*order);
        if (!call.Run(RequestKind::TorrentList, query)) return call.FailureExit();
        // Read where it lies: a list of 100,000 long names is a few hundred megabytes, and
        // neither a copy of it nor a JSON document nobody writes is wanted.
        session.records().tasks().Read([&](const TaskState& state) {
            const TaskList& list = state.list;
            if (!context.options().json) {
                PrintTasks(context.out(), list);
                // Leaves only the callback; the command itself still goes on to return kExitOk.
                // The document gets no "tasks" in text mode.
                return;
            }
            doc["tasks"] = Json::Value(Json::arrayValue);
            for (const TaskRecord& t : list.tasks) {
                doc["tasks"].append(TaskJson(t));
            }
            doc["totalDownloadSpeed"] = U8(list.totalDownloadSpeed);
            doc["totalUploadSpeed"] = U8(list.totalUploadSpeed);
        });
        return kExitOk;
    });
}

// Finds the task in a freshly fetched list, shows its row, and for a BitTorrent task makes a
// second request for folder and files.
int RunInfoCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    if (args.size() != 1) return context.UsageError("info needs one task id");
    int exitCode = kExitUsage;
    // Here the ids serve to check the argument and to tell its kind; the lookup below uses the
    // argument as typed.
    std::optional<TaskIds> ids = IdsOrUsage(context, args, "info", &exitCode);
    if (!ids) return exitCode;
    const std::u16string id = FromUtf8(args[0]);
    return RunWithNas(context, "info", [&](NasCall& call, Json::Value& doc) {
        NasSession& session = call.session();
        if (!call.Run(RequestKind::TorrentList, args::TaskList{})) return call.FailureExit();
        // Only the one row is copied out of the list.
        const std::optional<TaskRecord> found =
            session.records().tasks().Read([&](const TaskState& state) {
                const auto& tasks = state.list.tasks;
                // The match is by exact text, not by number: "007" is a well-formed id but does
                // not find task 7.
                auto at = std::find_if(tasks.begin(), tasks.end(),
                                       [&](const TaskRecord& t) { return t.taskKey == id; });
                return at == tasks.end() ? std::nullopt : std::optional<TaskRecord>(*at);
            });
        // Ends the command before the details are asked for, so TorrentInfoByText is sent only for
        // an id the list has just shown.
        if (!found) return call.Fail("no task " + args[0] + " is listed");
        const TaskRecord* row = &*found;
        doc["task"] = TaskJson(*row);
        std::ostream& out = context.out();
        const bool text = !context.options().json;
        if (text) {
            out << "ID:       " << TerminalText(args[0]) << "\nName:     " << Shown(row->name)
                << "\nStatus:   " << Shown(row->status) << "\nSize:     " << Shown(row->size)
                << "\nPercent:  " << Shown(row->percent) << "\nDown/up:  " << Shown(row->download)
                << " / " << Shown(row->upload) << "\nETA:      " << EtaText(*row)
                << "\nType:     " << Shown(row->type) << "\n";
        }
        // Only BitTorrent tasks have torrent details, as in the task panel's Edit command.
        if (ids->bitTorrent.empty()) return kExitOk;
        // Filled by Run through its last argument and read only after success. In text mode the
        // basic lines are already out by then, so a failure here follows a partly printed answer.
        AddedTorrentInfo info;
        if (!call.Run(RequestKind::TorrentInfoByText, args::Text{id}, &info))
            return call.FailureExit();
        Json::Value torrent;
        torrent["name"] = U8(info.name);
        torrent["totalSize"] = U8(info.totalSize);
        torrent["downloadFolder"] = U8(info.downloadFolder);
        torrent["files"] = Json::Value(Json::arrayValue);
        for (const TaskFileRecord& f : info.files) {
            Json::Value file;
            file["id"] = static_cast<Json::Int64>(f.fileId);
            file["name"] = U8(f.fileName);
            file["size"] = U8(f.fileSize);
            file["wanted"] = f.wanted;
            torrent["files"].append(file);
        }
        doc["torrent"] = torrent;
        if (text) {
            out << "Folder:   " << Shown(info.downloadFolder)
                << "\nTotal:    " << Shown(info.totalSize) << "\nFiles:\n";
            // Lists all files, also those not wanted; the number in front is the same fileId that
            // JSON gives as "id". The left alignment is set anew because nothing else in this
            // command sets it.
            for (const TaskFileRecord& f : info.files) {
                out << "  " << std::left << std::setw(5) << f.fileId << std::setw(8)
                    << (f.wanted ? "wanted" : "skipped") << std::setw(12) << Shown(f.fileSize)
                    << Shown(f.fileName) << "\n";
            }
        }
        return kExitOk;
    });
}

int RunStartCommand(CliContext& context) {
    return RunStartOrPause(context, "start", RequestKind::TorrentStart, RequestKind::DownloadStart);
}

int RunPauseCommand(CliContext& context) {
    return RunStartOrPause(context, "pause", RequestKind::TorrentStop, RequestKind::DownloadStop);
}

// Takes the flag out first, so that --with-data may not end up among the ids that IdsOrUsage
// checks.
int RunRemoveCommand(CliContext& context) {
    ArgReader reader(context.options().arguments);
    const bool withData = reader.TakeFlag("--with-data");
    const std::vector<std::string> rest = reader.Rest();
    // Looked at only after both TakeFlag and Rest, so an error left by either call stops the
    // command before anything is removed.
    if (!reader.error().empty()) return context.UsageError(reader.error());
    int exitCode = kExitUsage;
    std::optional<TaskIds> ids = IdsOrUsage(context, rest, "remove", &exitCode);
    if (!ids) return exitCode;
    std::vector<TaskAct> acts;
    if (!ids->bitTorrent.empty()) {
        // The number tells RemoveBody whether the data goes too: 1 with --with-data, 0 without it.
        // The HTTP/FTP act below must pass the same choice, or one command would treat its two
        // kinds of task differently.
        acts.push_back({RequestKind::TorrentRemove, RemoveBody(ids->bitTorrent, withData ? 1 : 0)});
    }
    if (!ids->httpFtp.empty()) {
        acts.push_back({RequestKind::DownloadDelete, RemoveBody(ids->httpFtp, withData ? 1 : 0)});
    }
    return RunTaskActs(context, "remove", acts);
}

// Needs a direction and then ids, and sends a single act for the BitTorrent ones. In a mixed call
// such as "queue up 12 HF3" only 12 goes into the body.
int RunQueueCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    // The test for no arguments must come first, as it guards args[0] here and args.begin() + 1
    // below. A lone "queue up" passes and is then refused by IdsOrUsage for its empty id list.
    if (args.empty() || (args[0] != "up" && args[0] != "down")) {
        return context.UsageError("queue wants up or down, then task ids");
    }
    int exitCode = kExitUsage;
    std::optional<TaskIds> ids = IdsOrUsage(
        context, std::vector<std::string>(args.begin() + 1, args.end()), "queue", &exitCode);
    if (!ids) return exitCode;
    // Only BitTorrent tasks have a queue place; with none of them nothing is sent at all.
    if (ids->bitTorrent.empty()) {
        context.err() << "tandrel-cli: only BitTorrent tasks move in the queue; nothing sent\n";
        if (context.options().json) {
            // RunWithNas is not entered on this path, so the JSON document is put together by
            // hand. It has an empty "acts" array, so a script can read it the same way as the
            // answer of RunTaskActs.
            Json::Value doc;
            doc["command"] = "queue";
            doc["ok"] = true;
            doc["exitCode"] = kExitOk;
            doc["acts"] = Json::Value(Json::arrayValue);
            WriteJson(context.out(), doc);
        }
        return kExitOk;
    }
    return RunTaskActs(context, "queue",
                       {{RequestKind::TorrentQueue,
                         QueueBody(ids->bitTorrent,
                                   args[0] == "up" ? QueueDirection::Up : QueueDirection::Down)}});
}

}  // namespace tandrel::cli
