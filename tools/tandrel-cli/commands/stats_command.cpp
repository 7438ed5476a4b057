// stats: the NAS's current speed totals and task counts, once or one line every N seconds.

#include <json/value.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <optional>
#include <ostream>
#include <thread>

#include "api/families/speed_log.h"
#include "api/families/task_records.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/cli_output.h"
#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/nas_call.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {
namespace {

// The usage text for --watch in RunStatsCommand spells this limit out as 3600, so change both
// together.
constexpr int kLongestWatchSeconds = 3600;

// Set by the signal handler and polled by WaitUntil. It is a global because a signal handler can
// be given no context of its own.
std::atomic<bool> gInterrupted{false};

// Does nothing but set the flag, since little else is allowed in a signal handler. The loop in
// RunStatsCommand does the actual stopping and cleaning up.
extern "C" void OnInterrupt(int) {
    gInterrupted.store(true);
}

struct Stats {
    std::u16string download;  // the NAS's totals as it wrote them
    std::u16string upload;
    double downloadBytes = 0;
    double uploadBytes = 0;
    int active = 0;  // downloading or seeding, as the panel's Active category
    int total = 0;
};

// Condenses the task list into a few values while the records are being read, so the list itself
// is not copied.
Stats Read(const TaskState& state) {
    Stats s;
    s.download = state.list.totalDownloadSpeed;
    s.upload = state.list.totalUploadSpeed;
    // A total that cannot be turned into a number counts as 0, while the text beside it keeps what
    // the NAS wrote; a 0 in the byte fields therefore need not mean an idle NAS.
    s.downloadBytes = SpeedTextBytes(s.download).value_or(0);
    s.uploadBytes = SpeedTextBytes(s.upload).value_or(0);
    for (const TaskRecord& t : state.list.tasks) {
        if (t.status == u"Downloading" || t.status == u"Seeding") ++s.active;
    }
    s.total = static_cast<int>(state.list.tasks.size());
    return s;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // The result always has the same shape, 20 characters for a four-digit year, which fits the
    // 32-byte buffer with its closing zero.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

Json::Value StatsJson(const Stats& s) {
    Json::Value v(Json::objectValue);
    v["download"] = ToUtf8(s.download);
    v["upload"] = ToUtf8(s.upload);
    // The cast drops the fraction: 1536.7 bytes per second is written as 1536.
    v["downloadBytesPerSecond"] = static_cast<Json::Int64>(s.downloadBytes);
    v["uploadBytesPerSecond"] = static_cast<Json::Int64>(s.uploadBytes);
    v["active"] = s.active;
    v["total"] = s.total;
    return v;
}

std::string StatsLine(const Stats& s) {
    return "down " + TerminalText(s.download) + "  up " + TerminalText(s.upload) + "  active " +
           std::to_string(s.active) + " of " + std::to_string(s.total) + " tasks";
}

std::optional<int> PositiveNumber(const std::string& text, int most) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Builds the number digit by digit: "42" gives 4, then 4 * 10 + 2 = 42. A sign, blank or
        // dot has already ended the function with nullopt.
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > most) return std::nullopt;
    return value;
}

// Waits until `until` or an interrupt; false when interrupted.
bool WaitUntil(std::chrono::steady_clock::time_point until) {
    // Sleeps in slices of at most 100 ms so that an interrupt is noticed soon: with 250 ms left it
    // sleeps about 100, 100 and 50. A time already past skips the loop, and only the flag decides
    // the result.
    while (std::chrono::steady_clock::now() < until) {
        if (gInterrupted.load()) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(100), until - std::chrono::steady_clock::now()));
    }
    return !gInterrupted.load();
}

}  // namespace

int RunStatsCommand(CliContext& context) {
    ArgReader reader(context.options().arguments);
    std::optional<std::string> watch, count;
    if (!reader.TakeValue("--watch", &watch) || !reader.TakeValue("--count", &count)) {
        return context.UsageError(reader.error());
    }
    if (!reader.Rest().empty()) {
        return context.UsageError(reader.error().empty() ? "stats takes no arguments"
                                                         : reader.error());
    }
    std::optional<int> seconds, lines;
    if (watch) {
        seconds = PositiveNumber(*watch, kLongestWatchSeconds);
        if (!seconds) return context.UsageError("--watch wants seconds from 1 to 3600");
    }
    if (count) {
        if (!watch) return context.UsageError("--count goes with --watch");
        lines = PositiveNumber(*count, 1'000'000);
        if (!lines) return context.UsageError("--count wants a number from 1 to 1000000");
    }
    const bool json = context.options().json;
    return RunWithNas(context, "stats", [&](NasCall& call, Json::Value& doc) {
        NasSession& session = call.session();
        // Fetches the list anew on each call and condenses it; nullopt means that the request
        // failed, and the caller then takes the exit code from call.FailureExit().
        const auto readOnce = [&]() -> std::optional<Stats> {
            if (!call.Run(RequestKind::TorrentList, args::TaskList{})) return std::nullopt;
            return session.records().tasks().Read([](const TaskState& s) { return Read(s); });
        };
        if (!seconds) {
            const std::optional<Stats> stats = readOnce();
            if (!stats) return call.FailureExit();
            if (json) {
                const Json::Value fields = StatsJson(*stats);
                // Copies the fields one by one into the command's own document, so they stand at
                // its top level beside whatever it already holds.
                for (const std::string& name : fields.getMemberNames())
                    doc[name] = fields[name];
            } else {
                context.out() << StatsLine(*stats) << "\n";
            }
            return kExitOk;
        }
        // One line per interval on a steady pace (a slow reply does not shift the next line),
        // until --count lines or Ctrl+C; the login is given back either way.
        gInterrupted.store(false);
        // Installed after the flag is cleared; the other way round, a Ctrl+C between the two steps
        // would be wiped out. The former handler is kept so that it can be put back after the
        // loop.
        auto* previous = std::signal(SIGINT, OnInterrupt);
        const auto start = std::chrono::steady_clock::now();
        int written = 0;
        int exitCode = kExitOk;
        for (;;) {
            const std::optional<Stats> stats = readOnce();
            if (!stats) {
                exitCode = call.FailureExit();
                break;
            }
            if (json) {
                // While watching, each reading is a complete JSON object written at once, so a
                // reader need not wait for the end. The command's document gets only the number of
                // lines.
                Json::Value line = StatsJson(*stats);
                line["command"] = "stats";
                line["time"] = UtcNow();
                WriteJson(context.out(), line);
            } else {
                context.out() << UtcNow() << "  " << StatsLine(*stats) << "\n";
            }
            // Without the flush, lines sent to a pipe or file could sit in the buffer for many
            // intervals.
            context.out().flush();
            ++written;
            // Tested before the wait, so the command ends right after its last line and "--count
            // 1" does not wait at all.
            if (lines && written >= *lines) break;
            // Each deadline is counted from `start`, not from the last line: with --watch 10, the
            // fourth line is due 30 seconds after the start. If a reply took longer than the
            // interval, the next reading follows at once. An interrupt leaves exitCode at kExitOk.
            if (!WaitUntil(start + std::chrono::seconds(*seconds) * written)) break;
        }
        std::signal(SIGINT, previous);
        doc["lines"] = written;
        return exitCode;
    });
}

}  // namespace tandrel::cli
