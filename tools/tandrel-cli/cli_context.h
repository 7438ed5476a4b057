#pragma once
// What a command works with: the parsed options, the NAS connection, the output streams.

#include <iosfwd>
#include <optional>
#include <string>

#include "api/session/nas_session.h"
#include "core/crypto/crypto.h"
#include "platform/registry/registry_store.h"
#include "tools/tandrel-cli/cli_options.h"
#include "tools/tandrel-cli/cli_output.h"

namespace tandrel::cli {

class CliContext {
  public:
    CliContext(CliOptions options, std::istream& in, std::ostream& out, std::ostream& err);

    const CliOptions& options() const { return options_; }
    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }
    StderrMessageSink& sink() { return sink_; }

    // The connection from --slot (the saved entry), or from --nas/--user with the password from
    // TANDREL_PASSWORD or standard input. Reports the problem and returns nothing when
    // something is missing; `exitCode` then tells how to end.
    std::optional<NasConnection> Connection(int* exitCode = nullptr);
    // The password from TANDREL_PASSWORD or the first line of standard input.
    std::optional<std::u16string> ReadPassword();
    // The next line of standard input without its line end; nothing at the end of the input.
    std::optional<std::string> ReadInputLine();

    // The settings store, opened on first use; null (after a message) when it cannot be.
    platform::RegistryStore* Store();
    const CredentialSettings& credentials() const { return credentials_; }
    SessionSettings Settings() const;

    int UsageError(const std::string& message);

  private:
    CliOptions options_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    StderrMessageSink sink_;
    CredentialSettings credentials_;
    platform::RegistryOpenResult store_;
    bool storeTried_ = false;
};

}  // namespace tandrel::cli
