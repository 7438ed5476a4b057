/*
 * Checks whether the configured NAS can be reached with the stored connection and turns the
 * resulting status into a message and an exit code. It calls NasSession::TestConnection directly
 * instead of going through RunWithNas, so it builds its own JSON document.
 */
#include "tools/tandrel-cli/commands/test_command.h"

#include <ostream>

#include "core/strings/string_table.h"
#include "core/text/text_codec.h"
#include "tools/tandrel-cli/cli_context.h"
#include "tools/tandrel-cli/exit_codes.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::cli {

int RunTestCommand(CliContext& context) {
    if (!context.options().arguments.empty()) return context.UsageError("test takes no arguments");
    int failureExit = kExitUsage;
    std::optional<NasConnection> connection = context.Connection(&failureExit);
    // Without a connection there is nothing to test, so the command ends with the exit code that
    // Connection was given to fill, and no JSON is written here.
    if (!connection) return failureExit;

    ConnectionStatus status = ConnectionStatus::Connecting;
    PeerCertificate certificate;
    const bool ok = NasSession::TestConnection(*connection, true, &context.sink(),
                                               context.Settings(), &status, &certificate);
    const int exitCode = ok ? kExitOk : ExitForStatus(status);
    const std::string message = ok ? "Connected: Haulbay is installed, enabled and open to " +
                                         ToUtf8(connection->account) + "."
                                   : ToUtf8(LoadText(ConnectionMessageId(status)));

    // JSON is written for success and failure alike, while the text line is printed only on
    // success.
    if (context.options().json) {
        Json::Value out;
        out["command"] = "test";
        out["ok"] = ok;
        out["status"] = static_cast<int>(status);
        out["message"] = message;
        // The certificate does not depend on `ok`, so a failed test can still show its fingerprint
        // and pin; without one the key is left out.
        if (certificate.present()) {
            out["certificate"]["sha256"] = certificate.sha256Fingerprint;
            out["certificate"]["pin"] = certificate.publicKeyPin;
        }
        WriteJson(context.out(), out);
    } else if (ok) {
        context.out() << TerminalText(message) << "\n";
    }
    return exitCode;
}

}  // namespace tandrel::cli
