#include "tools/tandrel-cli/cli_context.h"

#include <cstdlib>
#include <istream>
#include <ostream>

#include "api/session/saved_connection.h"
#include "core/settings/nas_entry.h"
#include "core/text/text_codec.h"
#include "platform/registry/registry_path.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {

// The streams are held by reference and must outlive the context.
CliContext::CliContext(CliOptions options, std::istream& in, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), in_(in), out_(out), err_(err), sink_(err) {}

int CliContext::UsageError(const std::string& message) {
    err_ << "tandrel-cli: " << TerminalText(message) << "\nTry 'tandrel-cli --help'.\n";
    return kExitUsage;
}

// Overrides only what the command line gave; an empty code page or zero seconds leaves the
// SessionSettings default standing.
SessionSettings CliContext::Settings() const {
    SessionSettings settings;
    if (!options_.codePage.empty()) settings.ansiCodePage = options_.codePage;
    if (options_.stallSeconds > 0) settings.stallSeconds = options_.stallSeconds;
    return settings;
}

std::optional<std::u16string> CliContext::ReadPassword() {
    std::string password;
    if (options_.passwordFromStdin) {
        // A last line without a line end still counts. An empty line is accepted as an empty
        // password; only input with nothing left to read is an error.
        if (!std::getline(in_, password) && password.empty()) {
            UsageError("--password-stdin: standard input gave no line");
            return std::nullopt;
        }
        // getline removes the newline only, so text with CRLF line ends would otherwise leave a
        // carriage return in the password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
    } else if (const char* env = std::getenv("TANDREL_PASSWORD")) {
        password = env;
    } else {
        UsageError("no password: set TANDREL_PASSWORD or use --password-stdin");
        return std::nullopt;
    }
    return FromUtf8(password);
}

std::optional<std::string> CliContext::ReadInputLine() {
    std::string line;
    if (!std::getline(in_, line) && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

platform::RegistryStore* CliContext::Store() {
    if (!storeTried_) {
        // Set before opening, so a failed open is tried and reported once; later calls return null
        // without repeating the message. The context keeps ownership of the store.
        storeTried_ = true;
        store_ = platform::RegistryStore::Open(platform::ResolveRegistryPath(""));
        if (!store_.message.empty()) err_ << "tandrel-cli: " << store_.message << "\n";
    }
    return store_.store.get();
}

std::optional<NasConnection> CliContext::Connection(int* exitCode) {
    if (exitCode) *exitCode = kExitUsage;
    if (options_.slot >= 0) {
        platform::RegistryStore* store = Store();
        if (!store) {
            if (exitCode) *exitCode = kExitActFailed;
            return std::nullopt;
        }
        NasEntry entry;
        std::string problem;
        const NasStatus status = LoadNasEntry(*store, options_.slot, credentials_, entry, &problem);
        if (status != NasStatus::kOk) {
            err_ << "tandrel-cli: slot " << options_.slot << ": " << NasStatusText(status);
            if (!problem.empty()) err_ << " (" << TerminalText(problem) << ")";
            err_ << "\n";
            if (exitCode) *exitCode = kExitActFailed;
            return std::nullopt;
        }
        if (!entry.passwordRecovered()) {
            err_ << "tandrel-cli: slot " << options_.slot
                 << ": the saved password could not be read (was it saved with another "
                    "passphrase?)\n";
            if (exitCode) *exitCode = kExitActFailed;
            return std::nullopt;
        }
        NasConnection c = ConnectionFromEntry(entry);
        if (!options_.caFile.empty()) c.tls = TlsTrust{options_.caFile, {}};
        if (!options_.pin.empty()) c.tls.pinnedPublicKey = options_.pin;
        return c;
    }
    if (!options_.nas) {
        UsageError("--nas (or --slot) is required");
        return std::nullopt;
    }
    if (options_.user.empty()) {
        UsageError("--user is required");
        return std::nullopt;
    }
    std::optional<std::u16string> password = ReadPassword();
    if (!password) return std::nullopt;
    NasConnection c;
    c.https = options_.nas->https;
    c.host = FromUtf8(options_.nas->host);
    c.port = FromUtf8(options_.nas->port);
    c.account = FromUtf8(options_.user);
    c.password = std::move(*password);
    c.tls.caFile = options_.caFile;
    c.tls.pinnedPublicKey = options_.pin;
    return c;
}

}  // namespace tandrel::cli
