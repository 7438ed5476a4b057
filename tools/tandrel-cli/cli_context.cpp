#include "tools/tandrel-cli/cli_context.h"

#include <cstdlib>
#include <istream>
#include <ostream>

#include "core/text/text_codec.h"
#include "tools/tandrel-cli/exit_codes.h"

namespace tandrel::cli {

CliContext::CliContext(CliOptions options, std::istream& in, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), in_(in), out_(out), err_(err), sink_(err) {}

int CliContext::UsageError(const std::string& message) {
    err_ << "tandrel-cli: " << message << "\nTry 'tandrel-cli --help'.\n";
    return kExitUsage;
}

SessionSettings CliContext::Settings() const {
    SessionSettings settings;
    if (!options_.codePage.empty()) settings.ansiCodePage = options_.codePage;
    if (options_.stallSeconds > 0) settings.stallSeconds = options_.stallSeconds;
    return settings;
}

std::optional<NasConnection> CliContext::Connection() {
    if (!options_.nas) {
        UsageError("--nas is required");
        return std::nullopt;
    }
    if (options_.user.empty()) {
        UsageError("--user is required");
        return std::nullopt;
    }
    std::string password;
    if (options_.passwordFromStdin) {
        if (!std::getline(in_, password) && password.empty()) {
            UsageError("--password-stdin: standard input gave no line");
            return std::nullopt;
        }
        if (!password.empty() && password.back() == '\r') password.pop_back();
    } else if (const char* env = std::getenv("TANDREL_PASSWORD")) {
        password = env;
    } else {
        UsageError("no password: set TANDREL_PASSWORD or use --password-stdin");
        return std::nullopt;
    }
    NasConnection c;
    c.https = options_.nas->https;
    c.host = FromUtf8(options_.nas->host);
    c.port = FromUtf8(options_.nas->port);
    c.account = FromUtf8(options_.user);
    c.password = FromUtf8(password);
    c.tls.caFile = options_.caFile;
    c.tls.pinnedPublicKey = options_.pin;
    return c;
}

}  // namespace tandrel::cli
