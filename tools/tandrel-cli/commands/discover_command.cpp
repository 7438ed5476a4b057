#include "tools/tandrel-cli/commands/discover_command.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ostream>

#include "core/strings/string_table.h"
#include "core/text/text_codec.h"
#include "discovery/kernel/nas_kernel.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// Event number that ends the wait; the callback ignores other events.
constexpr int kSearchDone = 5;
// The link tries for about nine seconds; the search itself takes about two.
constexpr std::chrono::seconds kLinkTimeout{30};
constexpr std::chrono::seconds kSearchTimeout{30};

std::string Column(int textId) {
    return ToUtf8(LoadText(textId));
}

}  // namespace

int RunDiscoverCommand(CliContext& context) {
    if (!context.options().arguments.empty()) {
        return context.UsageError("discover takes no arguments");
    }
    LinkSettings link;
    link.servicePath = DefaultServicePath();
    CNasKernel kernel(link);
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    kernel.SetNasCallback([&](int event, const std::u16string&) {
        if (event != kSearchDone) return;
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        doneChanged.notify_all();
    });

    kernel.Initialize();
    if (!kernel.link().WaitUntilRunning(kLinkTimeout)) {
        context.err() << "harborlink could not be reached"
                      << (link.servicePath.empty() ? " (and was not found to be started)" : "")
                      << "\n";
        return kExitActFailed;
    }
    kernel.Search();
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!doneChanged.wait_for(lock, kSearchTimeout, [&] { return done; })) {
            context.err() << "the search did not finish\n";
            return kExitActFailed;
        }
    }
    std::vector<NasListRow> rows;
    for (int i = 0; i < kernel.GetNasCount(); ++i) {
        ClientNasRecord record;
        if (!kernel.CopyNas(i, &record)) continue;
        for (NasListRow& row : NasListRows(record))
            rows.push_back(std::move(row));
    }
    kernel.Shutdown();
    SortNasListRows(rows, 0, +1);

    // The units' texts are in the ANSI code page.
    const std::string codePage = context.Settings().ansiCodePage;
    for (NasListRow& row : rows) {
        row.name = ToUtf8(FromAnsi(row.name, codePage));
        row.model = ToUtf8(FromAnsi(row.model, codePage));
    }
    if (context.options().json) {
        Json::Value out;
        out["command"] = "discover";
        out["ok"] = true;
        out["nas"] = Json::Value(Json::arrayValue);
        for (const NasListRow& row : rows) {
            Json::Value item;
            item["name"] = row.name;
            item["address"] = row.address;
            item["model"] = row.model;
            out["nas"].append(item);
        }
        WriteJson(context.out(), out);
        return kExitOk;
    }
    // Names and models come from the units on the LAN; the widths are those of what is shown.
    for (NasListRow& row : rows) {
        row.name = TerminalText(row.name);
        row.model = TerminalText(row.model);
        row.address = TerminalText(row.address);
    }
    if (rows.empty()) {
        context.err() << "No NAS found.\n";
        return kExitOk;
    }
    const std::string headers[3] = {Column(114), Column(180), Column(181)};
    size_t nameWidth = headers[0].size();
    size_t addressWidth = headers[1].size();
    for (const NasListRow& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        addressWidth = std::max(addressWidth, row.address.size());
    }
    auto line = [&](const std::string& a, const std::string& b, const std::string& c) {
        context.out() << a << std::string(nameWidth - a.size() + 2, ' ') << b
                      << std::string(addressWidth - b.size() + 2, ' ') << c << "\n";
    };
    line(headers[0], headers[1], headers[2]);
    for (const NasListRow& row : rows)
        line(row.name, row.address, row.model);
    return kExitOk;
}

}  // namespace tandrel::cli
