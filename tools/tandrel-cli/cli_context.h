#pragma once
// What a command works with: the parsed options, the NAS connection, the output streams.

#include <iosfwd>
#include <optional>
#include <string>

#include "api/session/nas_session.h"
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

    // The connection from --nas/--user and the password from TANDREL_PASSWORD or standard
    // input. Reports a usage error and returns nothing when something is missing.
    std::optional<NasConnection> Connection();
    SessionSettings Settings() const;

    int UsageError(const std::string& message);

  private:
    CliOptions options_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    StderrMessageSink sink_;
};

}  // namespace tandrel::cli
