#include "tools/tandrel-cli/commands/nas_command.h"

#include <algorithm>
#include <iomanip>
#include <optional>
#include <ostream>

#include "core/settings/nas_entry.h"
#include "core/strings/string_table.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// Text id given to LoadText when no further entry fits.
constexpr int kMaxConnectionsMessage = 185;

// Writes the status text to standard error, so a handler can return the result directly. Busy and
// failed stores both end with the same exit code.
int StoreFailure(CliContext& context, NasStatus status) {
    context.err() << "tandrel-cli: " << NasStatusText(status) << "\n";
    return kExitActFailed;
}

// The saved list, each unreadable entry reported once; nothing when the store failed (after a
// message).
std::optional<NasEntriesLoad> LoadList(CliContext& context, platform::RegistryStore& store) {
    NasEntriesLoad load = LoadAllNasEntries(store, context.credentials());
    if (load.status == NasStatus::kStoreBusy || load.status == NasStatus::kStoreError) {
        StoreFailure(context, load.status);
        return std::nullopt;
    }
    for (const UnreadableNasEntry& u : load.unreadable) {
        context.err() << "tandrel-cli: slot " << u.slot << ": the saved NAS cannot be read ("
                      << TerminalText(u.problem) << "); it is kept as it is and left out ('nas "
                      << "remove " << u.slot << "' deletes it)\n";
    }
    return load;
}

// The entries moved into the slots free of unreadable entries, in their order.
void MoveIntoUsableSlots(NasEntriesLoad& load) {
    const std::vector<int> usable = UsableNasSlots(load.UnreadableSlots());
    for (size_t i = 0; i < load.entries.size() && i < usable.size(); ++i)
        load.entries[i].slot = usable[i];
}

int ListEntries(CliContext& context, platform::RegistryStore& store) {
    const std::optional<NasEntriesLoad> loaded = LoadList(context, store);
    if (!loaded) return kExitActFailed;
    const NasEntriesLoad& load = *loaded;
    if (context.options().json) {
        Json::Value out;
        out["command"] = "nas list";
        out["entries"] = Json::Value(Json::arrayValue);
        for (const NasEntry& e : load.entries) {
            Json::Value row;
            row["slot"] = e.slot;
            row["host"] = ToUtf8(e.host);
            row["port"] = ToUtf8(e.port);
            row["scheme"] = e.https ? "https" : "http";
            row["account"] = ToUtf8(e.account);
            row["pinned"] = !e.pin.empty();
            row["passwordReadable"] = e.passwordRecovered();
            out["entries"].append(row);
        }
        out["unreadable"] = Json::Value(Json::arrayValue);
        for (const UnreadableNasEntry& u : load.unreadable) {
            Json::Value row;
            row["slot"] = u.slot;
            row["host"] = ToUtf8(u.host);
            row["problem"] = u.problem;
            out["unreadable"].append(row);
        }
        WriteJson(context.out(), out);
        return kExitOk;
    }
    std::ostream& out = context.out();
    out << std::left << std::setw(6) << "SLOT" << std::setw(28) << "HOST" << std::setw(7) << "PORT"
        << std::setw(8) << "SCHEME"
        << "ACCOUNT\n";
    for (const NasEntry& e : load.entries) {
        out << std::setw(6) << e.slot << std::setw(28) << TerminalText(e.host) << std::setw(7)
            << TerminalText(e.port) << std::setw(8) << (e.https ? "https" : "http")
            << TerminalText(e.account);
        if (!e.passwordRecovered()) out << "  (saved password unreadable)";
        out << "\n";
    }
    return kExitOk;
}

int AddEntry(CliContext& context, platform::RegistryStore& store, bool testFirst) {
    const CliOptions& o = context.options();
    if (o.slot >= 0) return context.UsageError("nas add takes --nas and --user, not --slot");
    const std::optional<NasEntriesLoad> loaded = LoadList(context, store);
    if (!loaded) return kExitActFailed;
    const NasEntriesLoad& load = *loaded;
    // An unreadable entry keeps its slot.
    if (load.entries.size() + load.unreadable.size() >= static_cast<size_t>(kMaxNasEntries)) {
        context.err() << "tandrel-cli: " << ToUtf8(LoadText(kMaxConnectionsMessage)) << "\n";
        return kExitActFailed;
    }
    if (!o.caFile.empty()) {
        return context.UsageError("a CA file is not saved with a NAS; use --pin to trust its key");
    }
    int failureExit = kExitUsage;
    std::optional<NasConnection> connection = context.Connection(&failureExit);
    if (!connection) return failureExit;

    if (testFirst) {
        ConnectionStatus status = ConnectionStatus::Connecting;
        if (!NasSession::TestConnection(*connection, true, &context.sink(), context.Settings(),
                                        &status)) {
            context.err() << "tandrel-cli: nothing saved\n";
            return ExitForStatus(status);
        }
    }
    NasEntry entry;
    entry.host = connection->host;
    entry.account = connection->account;
    entry.SetPassword(connection->password);
    entry.port = connection->port;
    entry.https = connection->https;
    entry.pin = o.pin;
    entry.slot = 0;
    while (std::any_of(load.entries.begin(), load.entries.end(),
                       [&](const NasEntry& e) { return e.slot == entry.slot; }) ||
           std::any_of(load.unreadable.begin(), load.unreadable.end(),
                       [&](const UnreadableNasEntry& u) { return u.slot == entry.slot; })) {
        ++entry.slot;
    }
    const NasStatus saved = SaveNasEntry(store, entry, context.credentials());
    if (saved != NasStatus::kOk) return StoreFailure(context, saved);
    if (context.options().json) {
        Json::Value out;
        out["command"] = "nas add";
        out["slot"] = entry.slot;
        WriteJson(context.out(), out);
    } else {
        context.out() << "Saved as slot " << entry.slot << ".\n";
    }
    return kExitOk;
}

int RemoveEntry(CliContext& context, platform::RegistryStore& store, const std::string& slotText) {
    if (slotText != "0" && slotText != "1" && slotText != "2") {
        return context.UsageError("nas remove wants a slot: 0, 1 or 2");
    }
    const int slot = slotText[0] - '0';
    std::optional<NasEntriesLoad> loaded = LoadList(context, store);
    if (!loaded) return kExitActFailed;
    NasEntriesLoad& load = *loaded;
    auto it = std::find_if(load.entries.begin(), load.entries.end(),
                           [slot](const NasEntry& e) { return e.slot == slot; });
    auto bad = std::find_if(load.unreadable.begin(), load.unreadable.end(),
                            [slot](const UnreadableNasEntry& u) { return u.slot == slot; });
    if (it != load.entries.end()) {
        load.entries.erase(it);
    } else if (bad != load.unreadable.end()) {
        // Asked for by slot: the only way an unreadable entry is ever deleted.
        load.unreadable.erase(bad);
    } else {
        context.err() << "tandrel-cli: no NAS is saved in slot " << slot << "\n";
        return kExitActFailed;
    }
    // The NAS behind move forward, as the pages of the windowed client do; unreadable entries
    // keep their slots.
    MoveIntoUsableSlots(load);
    const NasStatus saved =
        SaveAllNasEntries(store, load.entries, context.credentials(), load.UnreadableSlots());
    if (saved != NasStatus::kOk) return StoreFailure(context, saved);
    if (!context.options().json) context.out() << "Removed slot " << slot << ".\n";
    return kExitOk;
}

}  // namespace

// Entry point for the nas command. The argument count of each subcommand is checked here, so the
// handlers can take their arguments as present.
int RunNasCommand(CliContext& context) {
    const std::vector<std::string>& args = context.options().arguments;
    if (args.empty()) return context.UsageError("nas wants list, add or remove");
    const std::string& sub = args[0];
    const bool known = sub == "list" || sub == "add" || sub == "remove";
    if (!known) return context.UsageError("nas wants list, add or remove, not '" + sub + "'");
    if (sub == "list" && args.size() != 1) return context.UsageError("nas list takes no arguments");
    if (sub == "remove" && args.size() != 2) return context.UsageError("nas remove wants a slot");
    const bool noTest = args.size() == 2 && args[1] == "--no-test";
    if (sub == "add" && args.size() != 1 && !noTest) {
        return context.UsageError("nas add takes only --no-test");
    }

    // Without a store the command ends here with the code for a failed act.
    platform::RegistryStore* store = context.Store();
    if (!store) return kExitActFailed;
    if (sub == "list") return ListEntries(context, *store);
    if (sub == "add") return AddEntry(context, *store, !noTest);
    // Only remove can reach this line, and the count check above guarantees args[1].
    return RemoveEntry(context, *store, args[1]);
}

}  // namespace tandrel::cli
