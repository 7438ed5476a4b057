/*
 * Builds the program's options from the command line and holds the help text. ParseProgramOptions
 * walks the arguments twice: the first pass applies each configuration file through
 * ApplyConfigText, the second applies all other options on top of the result. Single settings from
 * the command line therefore replace those of a file, wherever --config stands, while accounts and
 * failures are added to the file's. Both passes work on a local ProgramOptions that reaches the
 * caller only when everything was accepted. Discovery options are recognised, applied and
 * described by their own functions, which are called from here.
 */
#include "sim/program/options.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "sim/discovery/discovery_options.h"
#include "sim/program/config_file.h"
#include "sim/program/setting_texts.h"

namespace tandrel::sim {
namespace {

// Sets the text and gives false, so that error paths fit in a single return statement. error must
// point to a string.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// The option's name is passed in only for the message, so one function serves both ports. -1 is
// refused here, unlike in the configuration file; on the command line --no-https does that job.
bool ParsePort(const std::string& option, const std::string& text, int* out, std::string* error) {
    return ParseInt(text, 0, 65535, out) ||
           Fail(error, option + " needs a port number from 0 to 65535, not \"" + text + "\"");
}

// Reads the whole file unchanged; *text is set only on success. An empty file gives false too,
// because inserting a stream buffer that yields no characters sets the stream's failbit.
bool ReadTextFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (!in || !(content << in.rdbuf())) {
        return false;
    }
    *text = content.str();
    return true;
}

}  // namespace

bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions* out,
                         std::string* error) {
    // Collected in a local and moved to *out at the very end, so a failed parse leaves the
    // caller's options as they were and changes only *error.
    ProgramOptions options;
    // The configuration file first, so that the command line wins over it.
    for (size_t i = 0; i < args.size(); ++i) {
        // Several files are applied in the order given: a later one replaces single settings of an
        // earlier one, but its accounts and failures are added. Any problem in a file ends the
        // parse before the other options are looked at.
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) {
                return Fail(error, "--config needs a file");
            }
            std::string text;
            if (!ReadTextFile(args[i + 1], &text)) {
                return Fail(error, "cannot read the configuration file " + args[i + 1]);
            }
            // ApplyConfigText does not know the file's name, so it is put in front here, as in:
            // sim.json: "bind" must be a string.
            if (!ApplyConfigText(text, &options.config, error)) {
                *error = args[i + 1] + ": " + *error;
                return false;
            }
        }
    }
    // The options that take the next argument as their value. An option needs both an entry here
    // and a branch in the chain below: without the entry it is reported as unknown, and without
    // the branch its value would be skipped silently.
    static const std::vector<std::string> kValued = {
        "--bind",    "--http-port", "--https-port",      "--cert",       "--key",     "--user",
        "--haulbay", "--fail",      "--delay-ms",        "--ports-file", "--config",  "--tasks",
        "--state",   "--volume-gb", "--task-name-bytes", "--feeds",      "--searches"};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Parsing goes on after --help, so a wrong option elsewhere on the line is still an error
        // and the caller then gets no showHelp.
        if (option == "--help" || option == "-h") {
            options.showHelp = true;
            continue;
        }
        if (option == "--log-requests") {
            options.logRequests = true;
            continue;
        }
        // Shares its field with --https-port, so the later of the two wins: "--no-https
        // --https-port 8443" ends with a listener on 8443, the reverse order with none.
        if (option == "--no-https") {
            options.config.httpsPort = -1;
            continue;
        }
        if (option == "--tasks-moving") {
            options.config.generatedTasksMove = true;
            continue;
        }
        if (option == "--tasks-still") {
            options.config.generatedTasksStill = true;
            continue;
        }
        if (option == "--sample-data") {
            options.config.sampleData = true;
            continue;
        }
        // Asked before the kValued lookup, which does not list these options and would refuse
        // them. The ++i takes the value along, so the loop does not read it as an option.
        if (IsDiscoveryOption(option)) {
            if (i + 1 >= args.size()) return Fail(error, option + " needs a value");
            if (!ApplyDiscoveryOption(option, args[++i], &options.discovery, error)) return false;
            continue;
        }
        // The options without a value have all been handled by now, so what is left either takes a
        // value or is unknown. Testing for unknown first means that a misspelt last option is not
        // reported as lacking a value.
        if (std::find(kValued.begin(), kValued.end(), option) == kValued.end()) {
            return Fail(error, "unknown option \"" + option + "\" (see --help)");
        }
        if (i + 1 >= args.size()) {
            return Fail(error, option + " needs a value");
        }
        // The next argument is the value whatever it looks like: "--key --no-https" sets the key
        // file to "--no-https" and leaves HTTPS on.
        const std::string& text = args[++i];
        if (option == "--config") {
            continue;  // applied above
        } else if (option == "--bind") {
            options.config.bindAddress = text;
        } else if (option == "--http-port") {
            if (!ParsePort(option, text, &options.config.httpPort, error)) {
                return false;
            }
        } else if (option == "--https-port") {
            if (!ParsePort(option, text, &options.config.httpsPort, error)) {
                return false;
            }
        } else if (option == "--cert") {
            options.config.certFile = text;
        } else if (option == "--key") {
            options.config.keyFile = text;
        } else if (option == "--user") {
            // Adds an account and replaces none, so those from a configuration file stay in the
            // list ahead of it. ParseAccount is handed error, so no message is made here.
            SimAccount account;
            if (!ParseAccount(text, &account, error)) {
                return false;
            }
            options.config.accounts.push_back(account);
        } else if (option == "--haulbay") {
            // ParseHaulbayState takes no error argument; each caller words its own message, here
            // with the option's name and in the configuration file with the member's.
            if (!ParseHaulbayState(text, &options.config.haulbayInstalled,
                                   &options.config.haulbayEnabled)) {
                return Fail(error, "--haulbay takes installed, disabled or missing");
            }
        } else if (option == "--fail") {
            // Repeatable: switches are kept in the order given, after those from configuration
            // files.
            FailureSwitch failure;
            if (!ParseFailureSwitch(text, &failure, error)) {
                return false;
            }
            options.config.failures.push_back(failure);
        } else if (option == "--delay-ms") {
            int delay = 0;
            // The bound is the largest 32-bit int, about 24.8 days in milliseconds, the same as
            // for "delayMs" in a configuration file.
            if (!ParseInt(text, 0, INT32_MAX, &delay)) {
                return Fail(error, "--delay-ms needs a number of milliseconds");
            }
            options.config.replyDelay = std::chrono::milliseconds(delay);
        } else if (option == "--ports-file") {
            options.portsFile = text;
        } else if (option == "--tasks") {
            int count = 0;
            if (!ParseInt(text, 0, static_cast<int>(kMostGeneratedTasks), &count)) {
                return Fail(error, "--tasks needs a number from 0 to " +
                                       std::to_string(kMostGeneratedTasks));
            }
            options.config.generatedTasks = static_cast<std::size_t>(count);
        } else if (option == "--task-name-bytes" || option == "--feeds" || option == "--searches") {
            // Three options share this branch because they differ only in limit and target: names
            // may have up to 4194304 bytes, feeds and searches go up to 100000. Both limits fit an
            // int, as ParseInt requires. The conditional expression below yields the chosen field
            // itself, so the assignment writes to exactly one of the three.
            const bool name = option == "--task-name-bytes";
            const std::size_t most = name ? kLongestGeneratedName : kMostGeneratedTasks;
            int count = 0;
            if (!ParseInt(text, 0, static_cast<int>(most), &count)) {
                return Fail(error, option + " needs a number from 0 to " + std::to_string(most));
            }
            (name                  ? options.config.generatedNameBytes
             : option == "--feeds" ? options.config.generatedFeeds
                                   : options.config.generatedSearches) =
                static_cast<std::size_t>(count);
        } else if (option == "--state") {
            options.config.stateFile = text;
        } else if (option == "--volume-gb") {
            int gigabytes = 0;
            // Starts at 1, so a volume of size zero cannot be asked for; the range matches
            // "volumeGB" in a configuration file.
            if (!ParseInt(text, 1, 1000000, &gigabytes)) {
                return Fail(error, "--volume-gb needs a number of gigabytes from 1 to 1000000");
            }
            // Gigabytes are decimal: 16000 gives 16,000,000,000,000 bytes, which is also the
            // default. The cast makes the multiplication 64 bits wide.
            options.config.volumeBytes = static_cast<std::uint64_t>(gigabytes) * 1000000000;
        }
    }
    *out = std::move(options);
    return true;
}

// Joins two raw literals around the text for the discovery options, which therefore appears just
// before --log-requests. The limits and defaults are typed in by hand (100000, 4194304, 16000), so
// a change to kMostGeneratedTasks, kLongestGeneratedName or the default volume has to be repeated
// here, and a new option or configuration member needs its entry too.
std::string UsageText() {
    return R"(Usage: nas-sim [options]

A simulated NAS on loopback with Haulbay: the session checks, download tasks that move over
time, torrent uploads and links, RSS feeds and filters, torrent searches, preferences, the
weekly schedule and the file explorer's folders, over HTTP and HTTPS, with switchable failures.
Once listening it prints "http=PORT" and "https=PORT" (and "discovery=PORT" with discovery
units) and runs until SIGINT or SIGTERM.
Sample .torrent files are served at /sim/torrents/NAME.torrent.

Options:
  --bind ADDRESS         listen on ADDRESS (default 127.0.0.1); only loopback addresses
                         (127.0.0.0/8, ::1) are accepted
  --http-port N          HTTP port (default 0: a free port)
  --https-port N         HTTPS port (default 0: a free port)
  --no-https             no HTTPS listener (no "https=" line)
  --cert FILE --key FILE PEM certificate (server first, then any chain) and its private key;
                         without them a self-signed certificate for 127.0.0.1 and localhost
                         is made at start
  --user NAME:PASSWORD[:noright][:admin]
                         an account (repeatable). ":noright" takes away the right to Haulbay,
                         ":admin" puts it in the administrators group. Without any --user
                         there are no accounts and every login fails.
  --config FILE.json     settings from a JSON file, applied before the other options:
                         {"bind", "httpPort", "httpsPort" (-1: none), "cert", "key",
                          "accounts": [{"name", "password", "haulbayRight", "admin"}],
                          "haulbay", "failures": ["ACT=MODE[:CODE]"], "delayMs",
                          "sampleData", "tasks", "taskNameBytes", "feeds", "searches",
                          "stateFile", "volumeGB"}
  --haulbay STATE        installed (default), disabled or missing
  --fail ACT=MODE[:CODE] answer ACT (or every request, with ACT "*") with a failure
                         (repeatable). MODE: html404, html500, html-no-title, no-success,
                         session-expired, fail, fail:CODE, empty-success, silent, none;
                         hostile replies: many-values[:BYTES], many-values-comment[:BYTES],
                         long-names[:BYTES], oversize[:BYTES], drip[:MS-PER-BYTE],
                         malformed, huge-number, redirect
  --delay-ms N           hold every reply N milliseconds
  --ports-file FILE      also write the "http=" and "https=" lines to FILE (atomically)
  --sample-data          start with folders, tasks in every state, feeds, filters and a
                         finished search, for demos
  --tasks N              add N generated tasks (at most 100000), for benchmarks
  --tasks-moving         the generated tasks all download at once (speeds and percents
                         change from poll to poll)
  --tasks-still          none of the generated tasks downloads or seeds (every list reply
                         is the same as the last)
  --task-name-bytes N    the names of the generated tasks and feeds are filled up with
                         words to N bytes (at most 4194304)
  --feeds N              add N generated feeds (at most 100000, past the NAS's limit)
  --searches N           add N generated searches (at most 100000, past the limit) that
                         find nothing and finish one after another over five minutes
  --state FILE           keep Haulbay's state in FILE: read at start when it exists (then
                         --sample-data and --tasks are not used), written at exit
  --volume-gb N          size of the volume that holds the share folders (default 16000)
)" + DiscoveryOptionsUsage() +
           R"(  --log-requests         one line per request on stderr (login passwords are not shown)
  -h, --help             this text

Error codes: 5000 invalid session, 5001 unknown act, 5002 wrong method, 5003 bad parameter,
5004 not found, 5005 list full, 5019 torrent already listed, 5020 not a torrent file,
5021 torrent link not downloadable, 5022 unknown torrent, 5100 login refused,
5300 application not installed, 5301 no right to the application, 5605 volume full,
5606 no such folder, 5610 folder exists, 5611 bad folder name, 5802 feed exists,
5901 last enabled search site.
)";
}

}  // namespace tandrel::sim
